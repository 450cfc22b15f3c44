#pragma once

#include "platform/input/Input.h"

#include <optional>

namespace zintor {

/// Turns a gamepad's analogue stick into presses of the pad's directions: pushing it well over to one
/// side presses that direction once, and it must come back near the middle before that axis presses
/// again, so a stick held over (or trembling at the edge) moves the focus one step.
class StickDirections {
public:
    enum class Axis { X, Y };
    /// Fractions of the full push (axis values -1..1; +y is down, as SDL gives it).
    static constexpr float kPressAt = 0.6f;
    static constexpr float kReleaseAt = 0.3f;

    /// The axis moved to value; the direction it presses now, if any.
    std::optional<Input::Direction> Moved(Axis axis, float value);

private:
    bool held[2] = {false, false};
};

} // namespace zintor
