/*
 * Checks that the engine reports the phase it is in and refuses a frame started from inside
 * another. A PhaseProbe component notes the phase in each of its steps and, in the one step chosen
 * by Reenter, calls Frame again and keeps the text of the exception. The tests step the world once
 * and compare the noted phases, the refusals and the engine's counters. The expected order is
 * first-frame steps, physics steps, per-frame steps, delayed calls.
 */
#include "harness/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zintor;
using namespace zintor::test;

namespace {

// Notes the phase each step sees and, when asked, tries to run a frame from inside it.
class PhaseProbe : public Component {
public:
    enum class Reenter { Never, FromFirstFrame, FromPhysicsStep, FromFrame, FromDelayedCall };

    PhaseProbe(std::vector<FramePhase>& seen, Reenter reenter) : seen(seen), reenter(reenter) {}

    std::vector<FramePhase>& seen;
    Reenter reenter;
    std::vector<std::string> refusals;

    void DelayedStep() { Visit(Reenter::FromDelayedCall); }

protected:
    // A delay of zero makes the call due in the very first frame, so one step of the world passes
    // through all four phases.
    void OnEnable() override { Invoke(&PhaseProbe::DelayedStep, "DelayedStep", 0.0f); }
    void OnFirstFrame() override { Visit(Reenter::FromFirstFrame); }
    void OnPhysicsStep() override { Visit(Reenter::FromPhysicsStep); }
    void OnFrame() override { Visit(Reenter::FromFrame); }

private:
    void Visit(Reenter here) {
        // The phase is noted before the nested call, so the list has an entry for this step
        // whether or not it is refused.
        seen.push_back(GetEngine().Phase());
        if (reenter != here) {
            return;
        }
        // Catching here keeps the exception inside the step; the outer frame then goes on to its
        // later phases.
        try {
            GetEngine().Frame(1.0f / 60.0f);
        } catch (const ReentrantFrameError& error) {
            refusals.push_back(error.what());
        }
    }
};

TEST(Frame, StepsSeeTheirPhaseAndNoneBetweenFrames) {
    // The probe writes here through a reference, so the list is declared before the world and
    // outlives it.
    std::vector<FramePhase> seen;
    TestWorld world;
    world.Build([&] {
        world.engine.CreateObject("Probe")->AddComponent<PhaseProbe>(seen, PhaseProbe::Reenter::Never);
    });
    EXPECT_EQ(world.engine.Phase(), FramePhase::None);
    // A frame of 0.02 s is long enough for exactly one physics step.
    world.Step(1, 0.02f);
    EXPECT_EQ(seen, (std::vector<FramePhase>{FramePhase::FirstFrameSteps, FramePhase::PhysicsSteps,
                                             FramePhase::FrameSteps, FramePhase::DelayedCalls}));
    EXPECT_EQ(world.engine.Phase(), FramePhase::None);
}

TEST(Frame, AFrameAskedForInsideAFrameIsRefusedAndTheOuterFrameCarriesOn) {
    struct Case {
        PhaseProbe::Reenter from;
        const char* phaseName;
    };
    for (const Case& c : {Case{PhaseProbe::Reenter::FromFirstFrame, "first-frame steps"},
                          Case{PhaseProbe::Reenter::FromPhysicsStep, "physics steps"},
                          Case{PhaseProbe::Reenter::FromFrame, "per-frame steps"},
                          Case{PhaseProbe::Reenter::FromDelayedCall, "delayed calls"}}) {
        SCOPED_TRACE(c.phaseName);
        std::vector<FramePhase> seen;
        TestWorld world;
        PhaseProbe* probe = nullptr;
        world.Build(
            [&] { probe = world.engine.CreateObject("Probe")->AddComponent<PhaseProbe>(seen, c.from); });

        world.Step(1, 0.02f);

        ASSERT_EQ(probe->refusals.size(), 1u);
        EXPECT_NE(probe->refusals[0].find(c.phaseName), std::string::npos) << probe->refusals[0];
        EXPECT_EQ(world.engine.GetTime().FrameCount(), 1u) << "the refused frame must not have run";
        // A nested frame that got as far as its physics would have raised this to 2.
        EXPECT_EQ(world.engine.GetTime().PhysicsStepCount(), 1u);
        EXPECT_EQ(seen.size(), 4u) << "the outer frame runs every phase once";
        EXPECT_EQ(world.engine.Phase(), FramePhase::None);
        // The phase must have been reset after the refusal, or this ordinary frame would be
        // refused as well.
        world.Step();
        EXPECT_EQ(world.engine.GetTime().FrameCount(), 2u) << "frames run again once the refused one is past";
    }
}

} // namespace
