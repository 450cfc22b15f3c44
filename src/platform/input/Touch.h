#pragma once

#include "platform/core/Vector.h"

namespace zintor {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in the current frame. Positions are in drawable pixels, origin lower left.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    /// When a finger that began this frame went down, as a fraction of the time from the previous
    /// frame's input to this frame's: 0 right after the previous frame, 1 just now. A press that came
    /// without a time (a scripted or replayed tap) counts as 0: it lands exactly on its frame.
    float beganAt = 0;
    /// The finger went down in this frame.
    bool BeganThisFrame() const { return phase == TouchPhase::Began; }
};

} // namespace zintor
