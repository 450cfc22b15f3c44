/*
 * Tests how frame times become fixed physics steps and how the time scale affects both, then the
 * random numbers that games are seeded with. StepCounter records what a component sees during a
 * step, while the tests feed frames of chosen length to the engine. Scaled frame time collects
 * until it holds whole steps of 0.02 s, and the rest is carried into the next frame. The random
 * tests depend on the order of draws, since each draw moves the generator on.
 */
#include "harness/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zintor;
using namespace zintor::test;

namespace {

class StepCounter : public Component {
public:
    int physicsSteps = 0;
    float lastRealStep = 0;
    // Starts at a value no frame time has, so a counter that never ran a step can be told apart.
    float frameTimeSeenInStep = -1;

protected:
    void OnPhysicsStep() override {
        ++physicsSteps;
        lastRealStep = GetTime().RealPhysicsStepLength();
        frameTimeSeenInStep = GetTime().RealFrameTime();
    }
};

struct StepCase {
    const char* name;
    std::vector<float> frameTimes;
    float timeScale;
    int expectedSteps;
};

TEST(Time, FixedStepCountOverVariedFrameTimes) {
    const std::vector<StepCase> cases = {
        {"60 fps for one second", std::vector<float>(60, 1.0f / 60), 1, 50},
        {"three frames hold two and a half steps", {1.0f / 60, 1.0f / 60, 1.0f / 60}, 1, 2},
        {"exact steps", {0.02f, 0.04f, 0.06f}, 1, 6},
        {"half speed", std::vector<float>(60, 1.0f / 60), 0.5f, 25},
        {"double speed", std::vector<float>(30, 1.0f / 60), 2, 50},
        {"a stall counts as a third of a second", {5.0f}, 1, 16},
        {"fast game and long frame stay capped", {0.3f}, 3, 16},
        {"frozen", std::vector<float>(60, 1.0f / 60), 0, 0},
        {"negative frame time counts as nothing", {-1.0f, 0.02f}, 1, 1},
    };
    for (const auto& c : cases) {
        // A new world for each case, so time left over from one can't add a step to the next.
        TestWorld world;
        StepCounter* counter = nullptr;
        world.Build([&] { counter = world.engine.CreateObject("Counter")->AddComponent<StepCounter>(); });
        world.engine.GetTime().SetScale(c.timeScale);
        for (float dt : c.frameTimes) {
            world.engine.Frame(dt);
        }
        EXPECT_EQ(counter->physicsSteps, c.expectedSteps) << c.name;
    }
}

TEST(Time, FrameValuesScaledAndReal) {
    TestWorld world;
    StepCounter* counter = nullptr;
    world.Build([&] { counter = world.engine.CreateObject("Counter")->AddComponent<StepCounter>(); });
    Time& time = world.engine.GetTime();
    time.SetScale(0.5f);
    world.Step(10, 0.1f);
    EXPECT_FLOAT_EQ(time.FrameTime(), 0.05f);
    EXPECT_FLOAT_EQ(time.RealFrameTime(), 0.1f);
    EXPECT_NEAR(time.TimeSinceStart(), 0.5, 1e-6);
    EXPECT_NEAR(time.RealTimeSinceStart(), 1.0, 1e-6);
    // In real time a step lasts longer when the game is slowed: 0.02 / 0.5 = 0.04.
    EXPECT_FLOAT_EQ(counter->lastRealStep, 0.04f) << "fixed step / time scale";
    EXPECT_FLOAT_EQ(counter->frameTimeSeenInStep, 0.1f) << "a step sees its frame's real frame time";

    time.SetScale(0);
    world.Step(5, 0.1f);
    EXPECT_FLOAT_EQ(counter->lastRealStep, 0.04f) << "kept while no step runs";
    EXPECT_NEAR(time.TimeSinceStart(), 0.5, 1e-6) << "scaled time is frozen";
    EXPECT_NEAR(time.RealTimeSinceStart(), 1.5, 1e-6);
    time.SetScale(-3);
    EXPECT_EQ(time.Scale(), 0) << "the scale never goes negative";
}

// A frame of 0.1 s holds five steps. The first one sets the scale to zero, so the engine has to
// look at the scale again between steps instead of working through a count fixed at the start.
TEST(Time, ScaleDroppingToZeroInsideAStepEndsTheFramesSteps) {
    struct Freezer : StepCounter {
        void OnPhysicsStep() override {
            StepCounter::OnPhysicsStep();
            GetEngine().GetTime().SetScale(0);
        }
    };
    TestWorld world;
    Freezer* freezer = nullptr;
    world.Build([&] { freezer = world.engine.CreateObject("F")->AddComponent<Freezer>(); });
    world.Step(1, 0.1f);
    EXPECT_EQ(freezer->physicsSteps, 1);
}

TEST(Random, BoundsAreInclusiveAndSeedRepeats) {
    // Both generators must make the same draws in the same order; an extra draw from one would put
    // all later comparisons out of step.
    Random a(7), b(7);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int value = a.RangeInt(0, 2);
        ASSERT_EQ(value, b.RangeInt(0, 2));
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 2);
        sawMin |= value == 0;
        sawMax |= value == 2;
        float f = a.Range(-1.0f, 1.0f);
        ASSERT_EQ(f, b.Range(-1.0f, 1.0f));
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(a.Range(3.0f, 3.0f), 3.0f) << "an empty range gives its one value";
}

// A seed must give the same track in the browser as on the desktop, whatever C++ library each one has:
// these figures are the mapping itself, so a build whose numbers differ from them plays other tracks.
TEST(Random, ASeedGivesTheSameNumbersOnEveryPlatform) {
    // The expected figures form one run: adding, removing or reordering a draw changes those after
    // it.
    Random random(7);
    std::vector<int> ints;
    for (int i = 0; i < 12; ++i) {
        ints.push_back(random.RangeInt(0, 2));
    }
    EXPECT_EQ(ints, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 1, 0, 2, 1, 0}));
    EXPECT_FLOAT_EQ(random.Range(-1.0f, 1.0f), -0.205109075f);
    EXPECT_FLOAT_EQ(random.Range(-1.0f, 1.0f), -0.382942647f);
    EXPECT_FLOAT_EQ(random.Range(1.0f, -1.0f), 0.664336801f) << "bounds given either way round";
    // This range has 2^32 values, one more than 32 bits can count, and its width doesn't fit in an
    // int, so the mapping needs wider arithmetic.
    EXPECT_EQ(random.RangeInt(INT32_MIN, INT32_MAX), -2044457527) << "the whole int range, no overflow";
}

} // namespace
