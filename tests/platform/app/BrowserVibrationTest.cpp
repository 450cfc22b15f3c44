#include "platform/app/BrowserVibration.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zintor;

namespace {

TEST(BrowserVibration, APulseAsksForItsLengthInMillisecondsAndNothingWithoutStrength) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float strength, seconds;
        int milliseconds;
    } cases[] = {
        {0.45f, 0.05f, 50}, // a PERFECT's pulse
        {0.8f, 0.12f, 120}, // a miss's
        {1, 0.0004f, 0},    // under half a millisecond rounds to none
        {0.2f, 0.0016f, 2}, // rounded, not cut
        {3, 2.5f, 1000},    // at most a second, whatever the strength
        {0, 0.1f, 0},       // no strength: no vibration (and one under way stops)
        {-1, 0.1f, 0},      // nor a negative one
        {0.5f, -0.2f, 0},   // no time
        {nan, 0.1f, 0},     // nonsense asks for nothing
        {0.5f, nan, 0},     // in either figure
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrowserVibration::Milliseconds(c.strength, c.seconds), c.milliseconds)
            << "strength " << c.strength << ", " << c.seconds << " s";
    }
}

} // namespace
