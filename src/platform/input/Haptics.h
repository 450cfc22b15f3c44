#pragma once

#include "platform/core/EngineService.h"

namespace zintor {

/// The player's rumble motors: a gamepad's on the desktop (SDL), a phone's later. The game asks for
/// short pulses and never waits for them. A platform without motors has no Haptics service, so a game
/// that finds none simply does not vibrate.
class Haptics : public EngineService {
public:
    /// One pulse of strength 0..1 for seconds (0..1; values outside are clamped). A pulse asked for while
    /// one runs replaces it.
    virtual void Pulse(float strength, float seconds) = 0;
};

} // namespace zintor
