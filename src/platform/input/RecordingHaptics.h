#pragma once

#include "platform/input/Haptics.h"

#include <vector>

namespace zintor {

/// Stands in for the motors in tests: keeps every pulse asked for, in order, and moves nothing.
class RecordingHaptics : public Haptics {
public:
    struct AskedPulse {
        float strength;
        float seconds;
    };
    std::vector<AskedPulse> pulses;

    void Pulse(float strength, float seconds) override { pulses.push_back({strength, seconds}); }
};

} // namespace zintor
