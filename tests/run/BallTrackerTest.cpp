/*
 * Checks how the tracker on the ball ends a run, sets drag, scores and takes part in a continue.
 * Each test gets a fresh world without gravity that has already run one frame, so start-up is over
 * before the test body begins. A test sets velocity, position or the tracker's public fields by
 * hand, steps the world, and reads the result from the body, the run or the recorded events. Event
 * counts add up over a test, so a repeated case has to compare with a count taken just before it.
 */
#include "run/BallTracker.h"
#include "harness/GameWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "rules/GameNames.h"
#include "rules/SegmentKinds.h"
#include "run/ObjectPooler.h"
#include "run/PathSpawnpoint.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

/// A ball without gravity, so its velocity is what the test gives it, in a run with a camera.
class BallTest : public ::testing::Test {
protected:
    // The start text begins hidden so that a drop showing it can be seen, and it is wired before
    // the first frame runs.
    BallTest() : w(PhysicsWorldSettings{Vector::Zero()}) {
        w.MakeRun();
        ball = w.Object("SM_Ball_01", nullptr, {0, 0, 0});
        ball->AddComponent<SphereCollider>(0.25f);
        body = ball->AddComponent<RigidBody>();
        tracker = ball->AddComponent<BallTracker>();
        startText = w.Object("Start");
        startText->SetActive(false);
        tracker->startText = startText;
        follow = w.MakeCamera({0, 10, 10}, ball);
        w.Step();
    }
    /// Frames this short run no physics step, so the velocity the frame reads is the one set.
    void StepWithoutPhysics() { w.Step(1, 0.001f); }
    SceneObject* Volume(const std::string& tag, Vector at) {
        SceneObject* v = w.Object(tag, nullptr, at);
        v->SetTag(tag);
        v->AddComponent<BoxCollider>(Vector{2, 2, 2})->SetTrigger(true);
        return v;
    }
    /// Teleports the held ball into a volume and out again.
    void PassThrough(SceneObject* volume) {
        ball->GetTransform().SetPosition(volume->GetTransform().Position());
        w.Step(2, 0.02f);
        ball->GetTransform().SetPosition({50, 50, 50});
        w.Step(2, 0.02f);
    }

    GameWorld w;
    SceneObject* ball = nullptr;
    RigidBody* body = nullptr;
    BallTracker* tracker = nullptr;
    SceneObject* startText = nullptr;
    CameraFollow* follow = nullptr;
};

TEST_F(BallTest, RestEndsTheRunOnlyOnceItIsArmed) {
    EXPECT_TRUE(body->IsKinematic()) << "held from its first frame";
    tracker->DropBall();
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(startText->ActiveSelf());
    // At rest from the drop on: nothing before AllowEnd, the run ends in the first frame after it.
    ASSERT_TRUE(w.world.StepUntil([&] { return tracker->canEnd; }, 70));
    EXPECT_EQ(w.Count<GameEvents::GameOver>(), 0);
    // StepUntil stopped with the rule armed but no event yet, so arming and the check for rest
    // fall in different frames, and this one frame must end the run.
    w.Step();
    ASSERT_EQ(w.Count<GameEvents::GameOver>(), 1);
    EXPECT_EQ(w.Last<GameEvents::GameOver>()->endType, "ballStuck");
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(tracker->canEnd);
    EXPECT_EQ(w.run->setTimescale, 0);
}

TEST_F(BallTest, ExactlyAtTheRestSpeedCountsAsRest) {
    struct Case {
        Vector velocity;
        bool ends;
    };
    // The limit is 0.1 on the length of the vector, inclusive. (0.06, 0.08, 0) has length
    // sqrt(0.0036 + 0.0064) = 0.1 and ends the run although its components add up to 0.14; 0.1001
    // is just too fast, whatever its sign.
    const std::vector<Case> cases = {
        {{0.1f, 0, 0}, true}, {{0, 0, -0.1001f}, false}, {{0.06f, 0.08f, 0}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity.x + c.velocity.y + c.velocity.z);
        // A case that ended the run left the ball held and disarmed, so both are set again. Arming
        // directly skips the wait after a drop.
        body->SetKinematic(false);
        body->SetVelocity(c.velocity);
        tracker->canEnd = true;
        int before = w.Count<GameEvents::GameOver>();
        w.run->HandlePhase2(); // the run is on again, and the ball's own guard cleared
        StepWithoutPhysics();
        EXPECT_EQ(w.Count<GameEvents::GameOver>() - before, c.ends ? 1 : 0);
        // HandlePhase2 starts a delayed chain on the run; stopping it keeps it out of the next
        // case.
        w.run->StopAllSequences();
    }
}

TEST_F(BallTest, DragDependsOnTheSignedDistanceToTheNewestSegmentAndTheSpeed) {
    SceneObject* segment = w.Object("Segment", nullptr, {0, 0, 0});
    struct Case {
        float ballZ;
        float speed;
        bool track;
        float drag;
    };
    // Drag is 0.5 only with a segment, ball z minus segment z at most 3, and speed at least 0.5;
    // otherwise it is 0.075. The row at -100 shows that the distance keeps its sign, since its
    // absolute value would be far over 3.
    const std::vector<Case> cases = {
        {3, 0.5f, true, 0.5f},    {3.01f, 0.5f, true, 0.075f}, {-100, 0.5f, true, 0.5f},
        {0, 0.49f, true, 0.075f}, {0, 7, true, 0.5f},          {0, 7, false, 0.075f},
    };
    tracker->DropBall();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ballZ) + " " + std::to_string(c.speed));
        tracker->trackZ = c.track ? segment : nullptr;
        ball->GetTransform().SetPosition({0, 0, c.ballZ});
        // 1 is neither expected value, so the check fails if the frame leaves drag alone.
        body->SetDrag(1);
        body->SetVelocity({c.speed, 0, 0}); // along x: the distance along z stays
        w.Step(1, 0.02f);
        EXPECT_EQ(body->Drag(), c.drag);
    }
    // A destroyed segment counts as absent.
    tracker->trackZ = segment;
    // trackZ still refers to the segment here. At z 0 with speed 1 a live one would give 0.5, so
    // 0.075 shows that the tracker noticed its end.
    w.engine.Destroy(segment);
    body->SetVelocity({1, 0, 0});
    w.Step(2, 0.02f); // it goes at the end of the first frame
    EXPECT_EQ(body->Drag(), 0.075f);
}

TEST_F(BallTest, VolumesDecideByTheirTag) {
    SceneObject* score = Volume("ScoreTrigger", {0, 0, -10});
    SceneObject* pickup = Volume("RemovePickup", {0, 0, -20});
    SceneObject* untagged = Volume("Untagged", {0, 0, -30});
    // One pass must give exactly 4: entering and leaving may not both count, and the other two
    // tags add nothing.
    tracker->scoreIncrease = 4;
    PassThrough(score);
    PassThrough(pickup);
    PassThrough(untagged);
    EXPECT_EQ(w.scoreKeeper->score, 4);
    EXPECT_EQ(w.Count<GameEvents::GameOver>(), 0);

    tracker->DropBall();
    // Kinematic again, so only the teleports move the ball. The pass lasts 4 x 0.02 = 0.08 s, far
    // less than the second after which resting counts, so the one event comes from the volume.
    body->SetKinematic(true);
    PassThrough(Volume("EndTrigger", {0, 0, -40}));
    ASSERT_EQ(w.Count<GameEvents::GameOver>(), 1);
    EXPECT_EQ(w.Last<GameEvents::GameOver>()->endType, "fellOff");
    EXPECT_EQ(w.run->setTimescale, 0);
    EXPECT_FALSE(tracker->canEnd);
}

TEST_F(BallTest, AContinuePutsTheBallOnTheLastPassedSegmentAndChainsAfterIt) {
    // Two segments: the ball leaves the first one's detection volume, never the second's.
    ObjectPooler* pool = w.Object("Pool")->AddComponent<ObjectPooler>();
    const Template* plain[3];
    for (int kind = 1; kind <= 3; ++kind) {
        std::string tag = SegmentKinds::kShipped[size_t(kind - 1)].tag;
        plain[kind - 1] = w.engine.RegisterTemplate(
            {tag, tag, true, [this, tag](Engine&) { return w.MakeSegment(tag).root; }});
        pool->itemsToPool.push_back({plain[kind - 1], 1, false});
    }
    w.Step();
    Segment passed = w.MakeSegment("P_Tube_01", {0, 0, 0}, "Passed");
    Segment ahead = w.MakeSegment("P_Tube_01", {0, -1, -10}, "Ahead");
    for (Segment* s : {&passed, &ahead}) {
        s->root->AddComponent<PathSpawnpoint>()->spawnPoint = w.Object("BallSpawn", s->tube, {0, 0.5f, -8});
        SceneObject* detect = w.Object("Detect", s->tube);
        detect->SetTag("DetectionTrigger");
        detect->AddComponent<BoxCollider>(Vector{4, 4, 4})->SetTrigger(true);
    }
    passed.path->canMove = false; // placed: only placed track counts as passed
    PassThrough(passed.tube);
    w.run->GameOver("ballStuck");
    Vector handOver = passed.root->GetComponent<PathSpawnpoint>()->spawnPoint->GetTransform().Position();

    w.run->HandlePhase2();
    EXPECT_EQ(ball->GetTransform().Position(), handOver);
    EXPECT_EQ(follow->xObj.Get(), passed.root);
    EXPECT_TRUE(w.run->clearPath);
    w.Step();
    EXPECT_FALSE(ahead.root->ActiveSelf()) << "ahead of the ball: hidden";
    EXPECT_TRUE(passed.root->ActiveSelf()) << "passed: its ClearPath was switched off";
    int enabledBefore = w.Count<GameEvents::SegmentEnabled>();
    // With the step above, 56 frames have passed since the continue and the wait is still on; ten
    // more make 66, and it is over with exactly one new segment.
    w.Step(55);
    EXPECT_TRUE(w.run->clearPath) << "for the second before SpawnPath";
    EXPECT_EQ(w.Count<GameEvents::SegmentEnabled>(), enabledBefore);
    w.Step(10);
    EXPECT_FALSE(w.run->clearPath);
    ASSERT_EQ(w.Count<GameEvents::SegmentEnabled>(), enabledBefore + 1);
    EXPECT_TRUE(body->IsKinematic()) << "the ball waits for the next placement";
}

TEST_F(BallTest, ASecondDropWhileRollingArmsAgain) {
    tracker->DropBall();
    w.Step(30);
    startText->SetActive(false);
    tracker->DropBall();
    EXPECT_TRUE(startText->ActiveSelf());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(tracker->IsInvoking("AllowEnd"));
    // The first AllowEnd still arms the rest rule a second after the first drop.
    w.Step(35);
    EXPECT_EQ(w.Count<GameEvents::GameOver>(), 1);
}

} // namespace
