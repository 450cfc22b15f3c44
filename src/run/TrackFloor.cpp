/*
 * Follows the tracked segment each frame: at height 3 and depth 14, the volume sits at -11.
 */
#include "run/TrackFloor.h"

#include "platform/core/SceneObject.h"
#include "run/BallTracker.h"

namespace zintor {

void TrackFloor::OnFrame() {
    if (ball && ball->trackZ) {
        Vector segment = ball->trackZ->GetTransform().Position();
        GetTransform().SetPosition({segment.x, segment.y - depth, segment.z});
    }
}

} // namespace zintor
