#pragma once

#include "platform/core/Vector.h"

namespace zintor {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in the current frame. Positions are in drawable pixels, origin lower left.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    /// The finger went down in this frame.
    bool BeganThisFrame() const { return phase == TouchPhase::Began; }
};

} // namespace zintor
