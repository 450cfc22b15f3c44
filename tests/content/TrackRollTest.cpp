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
