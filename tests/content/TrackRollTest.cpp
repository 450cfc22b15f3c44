#include "content/TrackChain.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {
const char* const kKinds[] = {"P_Tube_01", "P_Tube_02", "P_Tube_03", "P_Tube_04", "P_Tube_05"};
const std::vector<std::string> kMixed = {"P_Tube_01", "P_Tube_02", "P_Tube_03", "P_Tube_04", "P_Tube_02",
                                         "P_Tube_05", "P_Tube_03", "P_Tube_03", "P_Tube_02", "P_Tube_01"};
} // namespace

TEST(TrackRoll, EveryKindHoldsABallAtEveryWidth) {
    for (const char* kind : kKinds) {
        for (float scale : {0.01f, 0.009f, 0.008f}) {
            SCOPED_TRACE(testing::Message() << kind << " at scale " << scale);
            PhysicsFixture f;
            TrackChain chain(f);
            chain.Add(kind, scale);
            SceneObject* ball = GameBall(f, chain.PointIn(0, 0.02f, TrackGeometry::kBallRestHeight));
            TrackChain::Roll roll = chain.RollThrough(ball, 10);
            EXPECT_TRUE(roll.reachedEnd) << roll.failure;
            EXPECT_LT(roll.widest, TrackGeometry::kTubeInnerRadius - 0.1f);
        }
    }
}

TEST(TrackRoll, ABallDroppedIntoTenMixedSegmentsRollsToTheEnd) {
    PhysicsFixture f;
    TrackChain chain(f);
    for (const std::string& kind : kMixed) {
        chain.Add(kind);
    }
    SceneObject* ball = GameBall(f, chain.PointIn(0, 0.05f, 0.1f), true);
    f.Step(10);
    ball->GetComponent<RigidBody>()->SetKinematic(false);
    TrackChain::Roll roll = chain.RollThrough(ball, 30);
    EXPECT_TRUE(roll.reachedEnd) << roll.failure;
    EXPECT_GT(ball->GetComponent<RigidBody>()->Velocity().Length(), 3) << "still rolling on at the end";
}

TEST(TrackRoll, NoTunnellingThroughNarrowestSegmentsAtAnySpeedInPlay) {
    struct Case {
        float speed;
        float sideways; // how far each segment stands off the previous one's spawn point
    };
    // Launch speeds along the track, in segments centred on each other and in segments placed just
    // inside "PERFECT" (2.5 cm) off the spawn point, alternating sides.
    for (Case c :
         {Case{5, 0}, Case{10, 0}, Case{15, 0}, Case{5, 0.025f}, Case{10, 0.025f}, Case{15, 0.025f}}) {
        SCOPED_TRACE(testing::Message() << c.speed << " units/s, " << c.sideways << " off");
        PhysicsFixture f;
        TrackChain chain(f);
        float side = c.sideways;
        for (const std::string& kind : kMixed) {
            chain.Add(kind, 0.008f, side);
            side = -side;
        }
        SceneObject* ball = GameBall(f, chain.PointIn(0, 0.02f, TrackGeometry::kBallRestHeight));
        ball->GetComponent<RigidBody>()->SetVelocity(chain.Heading(0) * c.speed);
        TrackChain::Roll roll = chain.RollThrough(ball, 20);
        EXPECT_TRUE(roll.reachedEnd) << roll.failure;
    }
}

namespace {

// A ball launched rolling at speed through a straight lead-in, the segment of the kind under test placed
// `sideways` off the lead-in's spawn point, and a straight run-out placed back; the roll ends at the
// tested segment's exit.
TrackChain::Roll RollThroughOne(const std::string& kind, float scale, float sideways, float speed) {
    PhysicsFixture f;
    TrackChain chain(f);
    chain.Add("P_Tube_01", scale);
    chain.Add(kind, scale, sideways);
    chain.Add("P_Tube_01", scale, -sideways);
    SceneObject* ball = GameBall(f, chain.PointIn(0, 0.02f, TrackGeometry::kBallRestHeight));
    Launch(ball, chain.Heading(0), speed);
    return chain.RollThrough(ball, 10, 1);
}

// A ball dropped at rest into the first of the segments, each placed `sideways` off the previous spawn
// point, alternating sides.
TrackChain::Roll DropIntoChain(const std::vector<std::string>& kinds, float scale, float sideways) {
    PhysicsFixture f;
    TrackChain chain(f);
    float side = sideways;
    for (const std::string& kind : kinds) {
        chain.Add(kind, scale, side);
        side = -side;
    }
    SceneObject* ball = GameBall(f, chain.PointIn(0, 0.02f, TrackGeometry::kBallRestHeight));
    return chain.RollThrough(ball, 60);
}

} // namespace

TEST(TrackRoll, APlacedBallRollsSmoothlyThroughEveryKindAtEveryWidthAndSpeed) {
    // Entry offsets: centred, the widest PERFECT and the widest GOOD placement. The exit speed is held
    // against the same roll through a straight tube: bends and dips cost some speed to the ball's swing
    // and spin, but no edge may stop or throw it.
    for (float speed : {2.0f, 8.0f, 15.0f}) {
        for (float scale : {0.01f, 0.009f, 0.008f}) {
            TrackChain::Roll straight = RollThroughOne("P_Tube_01", scale, 0, speed);
            ASSERT_TRUE(straight.reachedEnd) << straight.failure;
            for (const char* kind : kKinds) {
                for (float sideways : {0.0f, 0.025f, 0.15f}) {
                    SCOPED_TRACE(testing::Message() << kind << " at scale " << scale << ", " << sideways
                                                    << " off, launched at " << speed);
                    TrackChain::Roll roll = RollThroughOne(kind, scale, sideways, speed);
                    ASSERT_TRUE(roll.reachedEnd) << roll.failure;
                    EXPECT_LT(roll.highest, TrackChain::RimHeight());
                    EXPECT_GT(roll.exitSpeed, 0.6f * straight.exitSpeed);
                    EXPECT_LT(roll.exitSpeed, 1.1f * straight.exitSpeed);
                }
            }
        }
    }
}

TEST(TrackRoll, TwentyMixedNarrowestSegmentsKeepMostOfTheSpeedOfAStraightRun) {
    std::vector<std::string> mixed = kMixed, straight(20, "P_Tube_01");
    mixed.insert(mixed.end(), kMixed.begin(), kMixed.end());
    for (float sideways : {0.0f, 0.025f}) {
        SCOPED_TRACE(testing::Message() << sideways << " off");
        TrackChain::Roll reference = DropIntoChain(straight, 0.008f, sideways);
        ASSERT_TRUE(reference.reachedEnd) << reference.failure;
        TrackChain::Roll roll = DropIntoChain(mixed, 0.008f, sideways);
        ASSERT_TRUE(roll.reachedEnd) << roll.failure;
        EXPECT_LT(roll.highest, TrackChain::RimHeight());
        EXPECT_GT(roll.exitSpeed, 0.6f * reference.exitSpeed);
    }
}
