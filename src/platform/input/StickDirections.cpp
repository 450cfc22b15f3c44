/*
 * One held flag per axis picks the threshold: unheld, a push of 0.6 sets it; held, only 0.3 or
 * less clears it.
 */
#include "platform/input/StickDirections.h"

#include <cmath>

namespace zintor {

std::optional<Input::Direction> StickDirections::Moved(Axis axis, float value) {
    bool& isHeld = held[axis == Axis::X ? 0 : 1];
    float push = std::fabs(value);
    // A jump from 0.9 to -0.9 keeps the flag, so no opposite press comes.
    if (isHeld) {
        isHeld = push > kReleaseAt;
        return std::nullopt;
    }
    if (!(push >= kPressAt)) {
        return std::nullopt; // NaN too
    }
    isHeld = true;
    if (axis == Axis::X) {
        return value > 0 ? Input::Direction::Right : Input::Direction::Left;
    }
    return value > 0 ? Input::Direction::Down : Input::Direction::Up;
}

} // namespace zintor
