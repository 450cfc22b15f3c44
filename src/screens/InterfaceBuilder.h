#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/ui/AnimationState.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace zintor {

class AnimationController;
class Button;
class Canvas;
class Engine;
class Image;
class RectTransform;
class SceneObject;
class Toggle;
struct OverlayTexture;

/// Short forms for building the game's interface in scene builders. Sizes and positions are canvas
/// units of the 1080 x 1920 reference screen. Texts a player reads are given by their key in the
/// language files and follow the chosen language.
class InterfaceBuilder {
public:
    explicit InterfaceBuilder(Engine& engine) : engine(engine) {}

    // The game's colours on the dusk background.
    static Colour Cyan() { return Colour::FromBytes(26, 217, 255); }
    static Colour Pink() { return Colour::FromBytes(255, 84, 160); }
    static Colour Ink() { return Colour::FromBytes(20, 18, 40); }
    static Colour PanelColour() { return Colour::FromBytes(16, 14, 44); }
    /// The game's name, the one text that is the same in every language.
    static const char* GameTitle() { return "ZINTOR"; }

    /// A screen-space canvas on a new root object, fitted to the screen's shape.
    Canvas* MakeCanvas(const std::string& name, int sortOrder);
    /// Screen pixels per canvas unit of the canvases MakeCanvas makes, on a screen of width x height
    /// pixels; 1 for an empty screen.
    static float ScreenCanvasScale(int width, int height);
    /// A rectangle over the canvas's safe area (clear of a notch and a home bar), for the controls a
    /// player must see and reach; a panel's full-screen backdrop stays on the canvas itself.
    SceneObject* SafeArea(Canvas* canvas);
    /// The same inside any object that covers the whole screen (a panel's root).
    SceneObject* SafeArea(SceneObject* fullScreen);
    /// An object with a fixed-size rectangle placed at position from the parent's anchor point.
    RectTransform* Place(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position,
                         Vector2 size);
    /// An object whose rectangle covers its parent, inset by the margins.
    RectTransform* Fill(const std::string& name, SceneObject* parent, float margin = 0);
    /// A text that code sets (numbers, the end reason).
    Text* MakeText(RectTransform* rect, const std::string& text, float size, Colour colour,
                   Text::Align align = Text::Align::Centre, bool bold = false);
    /// A text a player reads: the language files' text for key, kept up with the chosen language.
    Text* MakeLabel(RectTransform* rect, const std::string& key, float size, Colour colour,
                    Text::Align align = Text::Align::Centre, bool bold = false);
    Image* MakeImage(RectTransform* rect, Colour colour, float cornerRadius = 0);
    /// A rounded button labelled with the text of labelKey (at labelSize, or scaled to the height).
    Button* MakeButton(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position,
                       Vector2 size, const std::string& labelKey, Colour colour, float labelSize = 0);
    /// A round button drawn as a dark disc in a neon ring of colour, an icon in the upper part and the
    /// text of labelKey under it, both in colour.
    Button* MakeIconButton(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position,
                           float diameter, const std::string& labelKey, Colour colour,
                           const OverlayTexture* ring, const OverlayTexture* icon);
    /// A controller on target that fades and scales it in (showTrigger) and out (hideTrigger), starting
    /// hidden (alpha 0, letting touches through). Real-time controllers keep animating while the game is
    /// frozen.
    AnimationController* FadeInOut(SceneObject* target, const std::string& showTrigger,
                                   const std::string& hideTrigger, float seconds, bool realTime);

    /// A panel over the whole of its canvas, in front of what was built before it.
    struct Panel {
        /// "ShowPanel" slides the body up and fades the panel in, "HidePanel" fades it out; the state
        /// "Shown" means open. It starts hidden, letting touches through.
        AnimationController* anim = nullptr;
        SceneObject* root = nullptr;
        /// The rounded card that holds the panel's controls, centred in the screen's safe area.
        SceneObject* body = nullptr;
        /// The full-screen dim behind the card.
        Image* backdrop = nullptr;
    };
    /// While the panel shows, a full-screen backdrop dims everything behind it and takes every touch,
    /// so nothing underneath can be pressed. Real time: it animates while the game is frozen. The keys'
    /// focus comes onto its first control (CanvasGroup::firstFocus) as it opens.
    Panel MakePanel(const std::string& name, SceneObject* canvasRoot, Vector2 bodySize, bool realTime = true);
    /// A panel card's title at its top and its close button ("<card> Close") at its bottom; returns the
    /// button.
    Button* FramePanel(SceneObject* body, const std::string& titleKey);
    /// Makes a panel's card a column that fits what it holds: its children stacked from the top at their
    /// preferred sizes (a text's lines, a layout element's size), spacing apart, with margin above the
    /// first and below the last, so no band of empty card is left between a message and its buttons in
    /// any language. The card keeps its width and stays centred.
    static void FitCardToContent(SceneObject* body, float margin, float spacing);
    /// A text of a fitted card, as wide as given and as tall as its lines.
    static void KeepWidth(SceneObject& object, float width);
    /// An object of a fitted card, at this size.
    static void KeepSize(SceneObject& object, Vector2 size);
    /// The roots of the panels made so far, in the order made (each carries the panel's CanvasGroup).
    const std::vector<SceneObject*>& Panels() const { return panels; }

    /// An on/off switch: a pill that is cyan with the knob on the right when on, grey with the knob on
    /// the left when off. It starts on.
    Toggle* MakeSwitch(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position);
    /// One of a pair of choices (hand, language): a pill with a label, filled when on, dim when off.
    /// Pressing it while on leaves it on; it starts off.
    Toggle* MakeChoice(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position,
                       Vector2 size, const std::string& labelKey);
    /// A row of round colour swatches named "1", "2", ... in colour order, centred at position, each a
    /// button whose image carries its colour, with a ring marker (hidden) as its first child.
    std::vector<Ref<SceneObject>> MakeSwatchRow(const std::string& name, SceneObject* parent, Vector2 anchor,
                                                Vector2 position, const std::vector<Colour>& colours,
                                                const OverlayTexture* ring);

private:
    Engine& engine;
    std::vector<SceneObject*> panels;
};

} // namespace zintor
