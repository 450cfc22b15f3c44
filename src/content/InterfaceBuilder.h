#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Vector.h"
#include "platform/ui/AnimationState.h"
#include "platform/ui/Text.h"

#include <string>

namespace zintor {

class AnimationController;
class Button;
class Canvas;
class Engine;
class Image;
class RectTransform;
class SceneObject;

/// Short forms for building the game's interface in scene builders. Sizes and positions are canvas
/// units of the 1080 x 1920 reference screen.
class InterfaceBuilder {
public:
    explicit InterfaceBuilder(Engine& engine) : engine(engine) {}

    /// A screen-space canvas on a new root object.
    Canvas* MakeCanvas(const std::string& name, int sortOrder);
    /// An object with a fixed-size rectangle placed at position from the parent's anchor point.
    RectTransform* Place(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position,
                         Vector2 size);
    /// An object whose rectangle covers its parent, inset by the margins.
    RectTransform* Fill(const std::string& name, SceneObject* parent, float margin = 0);
    Text* MakeText(RectTransform* rect, const std::string& text, float size, Colour colour,
                   Text::Align align = Text::Align::Centre, bool bold = false);
    Image* MakeImage(RectTransform* rect, Colour colour, float cornerRadius = 0);
    /// A rounded button with a label.
    Button* MakeButton(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position,
                       Vector2 size, const std::string& label, Colour colour);
    /// A controller on target that fades and scales it in (showTrigger) and out (hideTrigger), starting
    /// hidden (alpha 0, letting touches through). Real-time controllers keep animating while the game is
    /// frozen.
    AnimationController* FadeInOut(SceneObject* target, const std::string& showTrigger,
                                   const std::string& hideTrigger, float seconds, bool realTime);

private:
    Engine& engine;
};

} // namespace zintor
