/*
 * Steps a small world frame by frame and checks when sequences and delayed calls on a component
 * run, and when they must not. A test starts them on the Runner that SequenceWorld builds, or on a
 * component of its own; world.Step() moves time on, and the resumed code leaves entries or counts
 * that the test compares. Frame lengths are given where the exact frame matters. Two tests also
 * read the allocation counter, to show that the memory of finished sequences is used again.
 */
#include "harness/TestWorld.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/SequenceFrames.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

/// Records, for each step of a sequence, the frame and the phase it ran in.
class Runner : public Component {
public:
    std::vector<std::string> trace;
    bool flag = false;
    int frameSteps = 0;

    // Gives the frame number, with a "p" added inside a physics step: "3p" is a physics step of
    // frame 3, "3" any other phase of it.
    std::string Where() const {
        const Time& t = GetTime();
        return std::to_string(t.FrameCount()) + (t.InPhysicsStep() ? "p" : "");
    }

    // Goes through the kinds of wait one after another. Each wait begins where the last one
    // resumed, so the order of the phases within a frame decides whether the next entry falls in
    // the same frame or a later one.
    Sequence Waits() {
        trace.push_back("start@" + Where());
        co_await WaitFrame();
        trace.push_back("frame@" + Where());
        co_await WaitPhysicsStep();
        trace.push_back("physics@" + Where());
        co_await WaitEndOfFrame();
        trace.push_back("end@" + Where() + " frameSteps=" + std::to_string(frameSteps));
        co_await WaitUntil([this] { return flag; });
        trace.push_back("until@" + Where());
        co_await WaitRealSeconds(0.5f);
        trace.push_back("real@" + Where());
    }

    // Where Forever() records. It is a pointer so that a test can aim it at a list that outlives
    // the runner.
    std::vector<std::string>* ticks = &trace;
    // Never ends by itself. The first tick comes inside the starting call, before any frame has
    // passed.
    Sequence Forever() {
        for (;;) {
            ticks->push_back("tick");
            co_await WaitFrame();
        }
    }

    int finished = 0;
    Sequence Brief() {
        co_await WaitFrame();
        ++finished;
    }

    void Ping() { trace.push_back("ping@" + std::to_string(GetTime().FrameCount())); }

protected:
    // Counts the per-frame steps, so that a sequence can tell whether it resumed before or after
    // this frame's.
    void OnFrame() override { ++frameSteps; }
};

// The runner belongs to the engine; the pointer kept here dangles once a test has destroyed its
// object and stepped on.
struct SequenceWorld : TestWorld {
    Runner* runner = nullptr;
    SequenceWorld() {
        Build([&] { runner = engine.CreateObject("Runner")->AddComponent<Runner>(); });
    }
};

TEST(Sequence, EachWaitResumesInItsPhase) {
    SequenceWorld world;
    world.Step(1, 0.01f); // frame 1: no physics step yet (0.01 of 0.02)
    world.runner->StartSequence(world.runner->Waits());
    ASSERT_EQ(world.runner->trace, (std::vector<std::string>{"start@1"})) << "runs inside the starting call";
    world.Step(1, 0.01f); // frame 2: one physics step, before the frame wait is checked
    world.Step(1, 0.02f); // frame 3: physics step, then end of frame
    world.runner->flag = true;
    world.Step(1, 0.02f);      // frame 4: condition holds
    // These are frames 5 to 34, so the half second has to be up by the very last of them.
    world.Step(30, 1.0f / 60); // real seconds
    const auto& t = world.runner->trace;
    // An assertion, because the checks below index the list and a missing entry would read past
    // its end.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[1], "frame@2");
    EXPECT_EQ(t[2], "physics@3p") << "the frame-2 step ran before the frame wait resumed";
    EXPECT_EQ(t[3], "end@3 frameSteps=3") << "after frame 3's per-frame steps";
    EXPECT_EQ(t[4], "until@4");
    EXPECT_EQ(t[5], "real@34") << "0.5 s of real time after frame 4 is frame 34";
}

TEST(Sequence, TimeScaleZeroFreezesPhysicsWaitsButNotRealTime) {
    SequenceWorld world;
    struct Both : Component {
        std::vector<std::string> trace;
        Sequence Physics() {
            co_await WaitPhysicsStep();
            trace.push_back("physics");
        }
        Sequence Real() {
            co_await WaitRealSeconds(0.1f);
            trace.push_back("real");
        }
    };
    Both* both = nullptr;
    world.Build([&] { both = world.engine.CreateObject("Both")->AddComponent<Both>(); });
    world.engine.GetTime().SetScale(0);
    both->StartSequence(both->Physics());
    both->StartSequence(both->Real());
    // No scaled time passes in these 20 frames, so no physics step comes, while the 0.1 real
    // seconds run out.
    world.Step(20);
    EXPECT_EQ(both->trace, (std::vector<std::string>{"real"}));
    world.engine.GetTime().SetScale(1);
    // The physics wait was held and not dropped: with the scale back at 1 it resumes within two
    // frames.
    world.Step(2);
    EXPECT_EQ(both->trace, (std::vector<std::string>{"real", "physics"}));
}

TEST(Sequence, StopsOnDeactivationDestructionAndStopAllButNotOnDisable) {
    struct Case {
        const char* name;
        std::function<void(SequenceWorld&)> act;
        size_t ticksAfter; // ticks recorded over 3 more frames
    };
    const std::vector<Case> cases = {
        {"disabled component keeps running", [](SequenceWorld& w) { w.runner->SetEnabled(false); }, 3},
        {"deactivated object stops", [](SequenceWorld& w) { w.runner->GetObject().SetActive(false); }, 0},
        {"stop all", [](SequenceWorld& w) { w.runner->StopAllSequences(); }, 0},
        // Destruction waits for the end of the frame, so the frame it was asked in still ticks.
        {"destroyed object stops", [](SequenceWorld& w) { w.engine.Destroy(&w.runner->GetObject()); }, 1},
    };
    for (const auto& c : cases) {
        SequenceWorld world;
        std::vector<std::string> ticks; // outside the runner, which may be destroyed
        world.runner->ticks = &ticks;
        world.runner->StartSequence(world.runner->Forever());
        // Drops the tick made inside the starting call, leaving only those of the 3 frames after
        // the action.
        ticks.clear();
        c.act(world);
        world.Step(3);
        EXPECT_EQ(ticks.size(), c.ticksAfter) << c.name;
    }
}

TEST(Sequence, StartingAndFinishingSequencesOverAndOverAllocatesNothingOnceUnderWay) {
    SequenceWorld world;
    // Both sequences are alive at once, so two frames of the same size are needed; both finish in
    // the one step that follows.
    auto round = [&] {
        world.runner->StartSequence(world.runner->Brief());
        world.runner->StartSequence(world.runner->Brief());
        world.Step();
    };
    for (int i = 0; i < 3; ++i) {
        round(); // the engine's own lists grow to their size
    }
    uint64_t before = AllocationsSoFar();
    for (int i = 0; i < 50; ++i) {
        round();
    }
    EXPECT_EQ(AllocationsSoFar() - before, 0u) << "a finished sequence's frame is reused by the next";
    // Two sequences in each of 3 + 50 rounds: all of them ran to their end, so the zero above is
    // not for want of work.
    EXPECT_EQ(world.runner->finished, 106);
}

TEST(Sequence, RefusedOnAnInactiveObjectAndReactivationDoesNotResume) {
    SequenceWorld world;
    world.runner->StartSequence(world.runner->Forever());
    world.runner->GetObject().SetActive(false);
    world.runner->StartSequence(world.runner->Forever());
    world.runner->GetObject().SetActive(true);
    // Clears what the first start recorded; any tick after this would come from a sequence that
    // resumed or was let in while inactive.
    world.runner->trace.clear();
    world.Step(3);
    EXPECT_TRUE(world.runner->trace.empty());
    EXPECT_FALSE(world.engine.GetLog().Warnings().empty());
}

TEST(Sequence, StoppingItselfMidStepIsSafe) {
    struct SelfStopper : Component {
        int after = 0;
        Sequence Run() {
            co_await WaitFrame();
            // The sequence is stopped while its own code is running, so its frame has to live on
            // until the next wait: the line below still reaches the component through it.
            GetObject().SetActive(false); // stops this very sequence
            ++after;
            co_await WaitFrame();
            ++after;
        }
    };
    TestWorld world;
    SelfStopper* s = nullptr;
    world.Build([&] { s = world.engine.CreateObject("S")->AddComponent<SelfStopper>(); });
    s->StartSequence(s->Run());
    world.Step(3);
    EXPECT_EQ(s->after, 1) << "finishes the current step, never resumes";
}

TEST(DelayedCall, RunsAfterScaledSecondsInRequestOrderAndSurvivesInactivity) {
    SequenceWorld world;
    Runner& r = *world.runner;
    r.Invoke(&Runner::Ping, "Ping", 0.1f);
    r.Invoke(&Runner::Ping, "Ping", 0.05f);
    r.GetObject().SetActive(false);
    // The second call, due at 0.05 s, runs in frame 3 at 0.06 s although its object is inactive.
    // The first waits for 0.1 s: frames 4 to 13 add nothing at scale 0, and frames 14 and 15 bring
    // 0.08 and 0.10, hence "ping@15".
    world.Step(3, 0.02f); // 0.06 s
    EXPECT_EQ(r.trace, (std::vector<std::string>{"ping@3"}));
    world.engine.GetTime().SetScale(0);
    world.Step(10, 0.02f);
    EXPECT_EQ(r.trace.size(), 1u) << "scaled time is frozen";
    world.engine.GetTime().SetScale(1);
    world.Step(2, 0.02f);
    EXPECT_EQ(r.trace, (std::vector<std::string>{"ping@3", "ping@15"}));
}

TEST(DelayedCall, CancelledAndDroppedWithItsObject) {
    SequenceWorld world;
    Runner& r = *world.runner;
    r.Invoke(&Runner::Ping, "Ping", 0.1f);
    EXPECT_TRUE(r.IsInvoking("Ping"));
    r.CancelInvoke("Ping");
    EXPECT_FALSE(r.IsInvoking("Ping"));
    world.Step(10);
    EXPECT_TRUE(r.trace.empty());

    r.Invoke(&Runner::Ping, "Ping", 0.05f);
    world.engine.Destroy(&r.GetObject());
    world.Step(10); // would crash or record if the call outlived its object
    // The reference r is dead by now, so the check asks the engine by name.
    EXPECT_EQ(world.engine.FindObject("Runner"), nullptr);
}

} // namespace

TEST(SequenceFrames, TheFirstFrameOfASizeComesWithSparesForSeveralAtOnce) {
    // A size no sequence of the tests has: 1,900 bytes.
    constexpr std::size_t kSize = 1900;
    std::vector<void*> frames;
    // Room for every pointer kept below, so the list itself never grows while allocations are
    // being counted.
    frames.reserve(2 * SequenceFrames::kFirstBatch);
    // The thread's first use of its lists registers their clean-up at the thread's end, which allocates.
    SequenceFrames::Give(SequenceFrames::Take(64), 64);
    uint64_t before = AllocationsSoFar();
    // One call allocates the whole batch, hands out one frame and keeps the others; the loop below
    // therefore starts at 1.
    frames.push_back(SequenceFrames::Take(kSize));
    uint64_t first = AllocationsSoFar() - before;
    EXPECT_EQ(first, uint64_t(SequenceFrames::kFirstBatch));
    before = AllocationsSoFar();
    for (int i = 1; i < SequenceFrames::kFirstBatch; ++i) {
        frames.push_back(SequenceFrames::Take(kSize));
    }
    EXPECT_EQ(AllocationsSoFar() - before, 0u) << "the rest of the batch is handed out";
    frames.push_back(SequenceFrames::Take(kSize));
    EXPECT_EQ(AllocationsSoFar() - before, 1u) << "past the batch, one at a time";
    for (void* frame : frames) {
        // The size has to be the one given to Take(), as it is what tells Give() which frames this
        // one belongs with.
        SequenceFrames::Give(frame, kSize);
    }
    before = AllocationsSoFar();
    void* again = SequenceFrames::Take(kSize);
    EXPECT_EQ(AllocationsSoFar() - before, 0u) << "given back, they are kept";
    SequenceFrames::Give(again, kSize);
}
