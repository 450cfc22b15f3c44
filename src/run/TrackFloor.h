#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class BallTracker;

/// Keeps a wide end volume well below the newest segment, so that a ball which drops past every
/// segment's own end volume (say, onto a stretch of track that is gone) still ends the run.
class TrackFloor : public Component {
public:
    Ref<BallTracker> ball;
    /// How far below the newest segment's root the volume sits, world units.
    float depth = 14;

protected:
    void OnFrame() override;
};

} // namespace zintor
