/*
 * Compares simulated motion with values worked out from formulas: drag, free fall, sliding,
 * rolling and bouncing run for a known number of steps of dt. Other tests switch a body between
 * kinematic and dynamic, let a moving kinematic box carry a ball, and expect bad settings to
 * throw. Each simulated case builds its own PhysicsFixture, so no state passes from one to the
 * next.
 */
#include "platform/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zintor;
using namespace zintor::test;

namespace {
constexpr float g = 9.81f;
constexpr float dt = PhysicsFixture::kStep;
} // namespace

TEST(RigidBody, DragMultipliesVelocityByOneMinusDragTimesStepEachStep) {
    struct Case {
        float drag;
        int steps;
    };
    // The last cases surround the point where drag x dt reaches 1. Drag 49 keeps 1 - 49 x 0.02 =
    // 0.02 of the speed per step and 50 keeps none; 200 would give -3 and turn the ball round if
    // the factor were not held at 0.
    for (Case c : {Case{0, 10}, Case{0.075f, 50}, Case{0.5f, 10}, Case{2, 25}, Case{49, 2}, Case{50, 1},
                   Case{200, 3}}) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << ", " << c.steps << " steps");
        PhysicsFixture f;
        RigidBodySettings settings;
        settings.drag = c.drag;
        settings.angularDrag = 0;
        SceneObject* ball = f.Ball("Ball", {0, 100, 0}, settings);
        f.Body(ball).SetVelocity({10, 0, -4});
        f.Step(c.steps);
        // Gravity pulls along y only, so x and z show the drag alone.
        double factor = std::pow(std::max(0.0, 1.0 - double(c.drag) * dt), c.steps);
        Vector v = f.Body(ball).Velocity();
        // The fixed part of the tolerance serves the cases where the expected speed is 0, the
        // other part grows with the speed.
        EXPECT_NEAR(v.x, 10 * factor, 1e-4 + 1e-5 * 10 * factor);
        EXPECT_NEAR(v.z, -4 * factor, 1e-4 + 1e-5 * 4 * factor);
    }
}

TEST(RigidBody, FallsUnderGravityStepByStep) {
    PhysicsFixture f;
    SceneObject* ball = f.Ball("Ball", {0, 10, 0});
    constexpr int n = 25;
    f.Step(n);
    // Semi-implicit Euler: v_n = -g n dt, y_n = y0 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(f.Body(ball).Velocity().y, -g * n * dt, 1e-4);
    // For n = 25 the drop is 9.81 x 0.0004 x 325 = 1.275, so the ball is near y = 8.725.
    EXPECT_NEAR(f.At(ball).y, 10 - g * dt * dt * n * (n + 1) / 2, 1e-4);
}

TEST(RigidBody, KinematicHoldsAndFollowsItsTransformThenDynamicStartsFromRest) {
    PhysicsFixture f;
    RigidBodySettings held;
    held.kinematic = true;
    SceneObject* ball = f.Ball("Ball", {0, 5, 0}, held);
    RigidBody& body = f.Body(ball);
    // Must have no effect on a kinematic body, neither now nor once it turns dynamic.
    body.SetVelocity({3, 3, 3});
    f.Step(10);
    EXPECT_EQ(f.At(ball), (Vector{0, 5, 0}));
    EXPECT_EQ(body.Velocity(), Vector::Zero());

    ball->GetTransform().SetPosition({1, 5, 0});
    f.Step(3);
    EXPECT_EQ(f.At(ball), (Vector{1, 5, 0}));

    // Neither the velocity set earlier nor the jump to x = 1 may come back here. A kept 3 units
    // per second would carry x to 1.6 in ten steps.
    body.SetKinematic(false);
    f.Step(10);
    EXPECT_NEAR(f.At(ball).x, 1, 1e-5) << "dropped from where it was held";
    EXPECT_NEAR(body.Velocity().y, -g * 10 * dt, 1e-4);

    Vector caught = f.At(ball);
    // The ball is falling at about 1.96 units per second; the speed must be gone at once, before
    // any step.
    body.SetKinematic(true);
    EXPECT_EQ(body.Velocity(), Vector::Zero());
    f.Step(10);
    EXPECT_EQ(f.At(ball), caught) << "stops where it is";

    body.SetKinematic(false);
    f.Step(1);
    EXPECT_NEAR(body.Velocity().y, -g * dt, 1e-4) << "simulated again from rest";
}

TEST(RigidBody, MovingKinematicBodyCarriesADynamicOne) {
    PhysicsFixture f;
    RigidBodySettings kinematic;
    kinematic.kinematic = true;
    // The top of the lift is at 0.1, so the ball's centre rests at 0.1 + 0.25 = 0.35.
    SceneObject* lift = f.Box("Lift", {0, 0, 0}, {4, 0.2f, 4});
    lift->AddComponent<RigidBody>(kinematic);
    SceneObject* ball = f.Ball("Ball", {0, 0.35f, 0});
    f.Step(20);
    EXPECT_NEAR(f.At(ball).y, 0.35f, 0.02f) << "resting on the lift";
    // The lift climbs 0.01 per step, half a unit per second, up to y = 1, so a ball that stays on
    // it ends at 1.35.
    for (int i = 1; i <= 100; ++i) {
        lift->GetTransform().SetPosition({0, 0.01f * i, 0});
        f.Step();
    }
    EXPECT_NEAR(f.At(ball).y, 1.35f, 0.05f);
}

TEST(RigidBody, FrictionMakesABallRollAndBouncinessMakesItBounce) {
    constexpr float slope = 20.0f;
    struct Case {
        float friction;
        float acceleration; // along the slope: sliding g sin a, rolling (solid sphere) 5/7 g sin a
        bool spins;
    };
    // About 3.36 for sliding, which makes 2.40 for rolling, where part of the energy goes into the
    // spin.
    const float along = g * std::sin(slope * std::numbers::pi_v<float> / 180);
    for (Case c : {Case{0.0f, along, false}, Case{0.8f, along * 5 / 7, true}}) {
        SCOPED_TRACE(c.friction);
        PhysicsFixture f;
        SceneObject* ramp = f.Box("Ramp", {0, 0, 0}, {4, 0.2f, 40});
        ramp->GetTransform().SetLocalEulerAngles({-slope, 0, 0}); // falls away towards -z
        RigidBodySettings settings;
        settings.friction = c.friction;
        settings.angularDrag = 0;
        // Placed along the ramp's own up axis at half its thickness plus the radius, 0.1 + 0.25,
        // so the ball starts touching the tilted surface instead of dropping onto it.
        Vector normal = ramp->GetTransform().Up();
        SceneObject* ball = f.Ball("Ball", normal * 0.35f, settings);
        // Lets the contact settle before the first speed is read. Using the difference of two
        // speeds leaves out whatever was gained in these steps.
        f.Step(5);
        float v0 = f.Body(ball).Velocity().Length();
        f.Step(50);
        float v1 = f.Body(ball).Velocity().Length();
        EXPECT_NEAR((v1 - v0) / (50 * dt), c.acceleration, 0.05f * along);
        // After 55 steps a rolling ball moves at roughly 2.6 units per second and turns at about v
        // / r = 10 radians per second, far above the limit of 1.
        EXPECT_EQ(f.Body(ball).AngularVelocity().Length() > 1.0f, c.spins);
    }
    for (float bounciness : {0.0f, 0.8f}) {
        SCOPED_TRACE(bounciness);
        PhysicsFixture f;
        f.Box("Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
        RigidBodySettings settings;
        settings.bounciness = bounciness;
        SceneObject* ball = f.Ball("Ball", {0, 2.25f, 0}, settings);
        float highestAfterImpact = 0;
        bool landed = false;
        for (int i = 0; i < 150; ++i) {
            f.Step();
            landed = landed || f.At(ball).y < 0.3f;
            // Heights count only after the landing, otherwise the start at 2.25 would be the
            // highest.
            if (landed) {
                highestAfterImpact = std::max(highestAfterImpact, f.At(ball).y - 0.25f);
            }
        }
        ASSERT_TRUE(landed);
        // Restitution e sends the ball back to about e^2 of its 2-unit drop.
        if (bounciness > 0) {
            // For 0.8 this is 2 x 0.64 = 1.28.
            EXPECT_NEAR(highestAfterImpact, 2 * bounciness * bounciness, 0.3f);
        } else {
            EXPECT_LT(highestAfterImpact, 0.05f);
        }
    }
}

TEST(RigidBody, RefusesBadSettings) {
    RigidBodySettings zeroMass;
    zeroMass.mass = 0;
    EXPECT_THROW(RigidBody{zeroMass}, std::invalid_argument);
    RigidBodySettings negativeDrag;
    negativeDrag.drag = -0.1f;
    EXPECT_THROW(RigidBody{negativeDrag}, std::invalid_argument);
    RigidBody body;
    // NAN compares false with every number, so a plain check for drag < 0 would let it through.
    EXPECT_THROW(body.SetDrag(NAN), std::invalid_argument);
    EXPECT_THROW(body.SetMass(-1), std::invalid_argument);
    EXPECT_THROW(SphereCollider{0}, std::invalid_argument);
    // One flat axis is enough to refuse a box.
    EXPECT_THROW(BoxCollider({1, 0, 1}), std::invalid_argument);
}
