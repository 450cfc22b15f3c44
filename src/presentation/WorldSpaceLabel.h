#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace zintor {

class Canvas;
class RectTransform;
class SceneObject;

/// Keeps an interface label over a point of the 3D world, as the main camera sees it: the judged text
/// that pops up over a placed segment. While nobody sees the picture (RenderWorld::NothingSeen) it
/// stays where it is: it decides nothing.
class WorldSpaceLabel : public Component {
public:
    Ref<SceneObject> target;
    /// Added to the target's world position before it is projected.
    Vector worldOffset;
    Ref<Canvas> canvas;

protected:
    void OnFrame() override;
};

} // namespace zintor
