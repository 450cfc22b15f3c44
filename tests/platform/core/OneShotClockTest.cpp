/*
 * Takes one clock through idle, running, finished, restarted and stopped, with steps of 0.25
 * against a length of 0.5. Both are exact in binary, so the elapsed time can be compared for
 * equality. An idle clock reads -1, which sets it apart from one just started at 0.
 */
#include "platform/core/OneShotClock.h"

#include <gtest/gtest.h>

using namespace zintor;

namespace {

TEST(OneShotClock, CountsFromItsStartUntilItsLengthThenRestsUntilStartedAgain) {
    OneShotClock clock;
    EXPECT_FALSE(clock.Advance(0.25f, 0.5f)) << "an idle clock counts nothing";
    EXPECT_EQ(clock.Elapsed(), -1);

    clock.Start();
    EXPECT_TRUE(clock.Running());
    EXPECT_EQ(clock.Elapsed(), 0);
    EXPECT_TRUE(clock.Advance(0.25f, 0.5f));
    EXPECT_EQ(clock.Elapsed(), 0.25f);
    EXPECT_TRUE(clock.Advance(0.25f, 0.5f)) << "the step that reaches the length still ran";
    EXPECT_FALSE(clock.Running());
    EXPECT_EQ(clock.Elapsed(), -1);
    EXPECT_FALSE(clock.Advance(0.25f, 0.5f));

    clock.Start();
    clock.Advance(0.25f, 0.5f);
    // A quarter has already been counted here, so reading 0 shows that Start resets the time.
    clock.Start();
    EXPECT_EQ(clock.Elapsed(), 0) << "a start while running starts over";
    clock.Stop();
    EXPECT_FALSE(clock.Advance(0.25f, 0.5f));
}

} // namespace
