/*
 * Places the object at the pose for the window's shape, and leaves its transform alone until that
 * shape changes.
 */
#include "presentation/CameraFraming.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"

namespace zintor {

void CameraFraming::Frame() {
    const Screen* screen = GetEngine().GetSystem<Screen>();
    // A square window, or no Screen at all, counts as portrait.
    int wide = screen && screen->Width() > screen->Height() ? 1 : 0;
    if (wide == shown) {
        return;
    }
    shown = wide;
    const Pose& pose = wide ? landscape : portrait;
    GetTransform().SetPosition(pose.position);
    GetTransform().LookAt(pose.target);
}

} // namespace zintor
