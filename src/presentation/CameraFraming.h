#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace zintor {

/// Frames a still view for the shape of the screen: from one pose in a portrait window (taller than wide)
/// and from another in a landscape one, each a position looking at a point. Follows the window as it is
/// resized.
class CameraFraming : public Component {
public:
    struct Pose {
        Vector position;
        Vector target;
    };
    Pose portrait;
    Pose landscape;

protected:
    void OnFirstFrame() override { Frame(); }
    void OnFrame() override { Frame(); }

private:
    void Frame();
    int shown = -1; ///< 0 portrait, 1 landscape, -1 not yet framed
};

} // namespace zintor
