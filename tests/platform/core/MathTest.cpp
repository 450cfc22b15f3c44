/*
 * Pins down the conventions the math types share: the order of Euler angles, which side a local
 * rotation multiplies on, column-major storage and clamped helpers. The rotation and matrix tests
 * work on plain values, while the hierarchy tests build objects in a TestWorld and read world
 * positions back through their parents. Expected vectors are worked out by hand from quarter
 * turns, so a changed convention shows up as a different axis or sign.
 */
#include "harness/TestWorld.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Matrix.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

using namespace zintor;

namespace {

// Compares each axis by itself, so a failure names the component that is off; the tolerance bounds
// each axis, not the distance between the points.
void ExpectNear(Vector a, Vector b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Rotation, EulerOrderIsZThenXThenY) {
    // x 90 then y 90 applied to +z: z first does nothing, x 90 sends +z to -y, y 90 leaves -y alone.
    ExpectNear(Quaternion::FromEuler({90, 90, 0}).Rotate({0, 0, 1}), {0, -1, 0});
    // z 90 sends +x to +y, then x 90 sends +y to +z, then y 90 sends +z to +x.
    ExpectNear(Quaternion::FromEuler({90, 90, 90}).Rotate({1, 0, 0}), {1, 0, 0});
    ExpectNear(Quaternion::FromEuler({0, 0, 90}).Rotate({1, 0, 0}), {0, 1, 0});
}

TEST(Rotation, EulerAnglesReadBackIn0To360) {
    // Negative angles must come back wrapped, and {0, 350, 0} must not come back as -10. An x of
    // 80 comes close to 90, where the middle angle of the z, x, y order makes the other two
    // ambiguous.
    const std::vector<Vector> angles = {{10, 20, 30}, {-10, -20, -30}, {0, 350, 0}, {80, 200, 45}, {0, 0, 0}};
    for (Vector a : angles) {
        Vector back = Quaternion::FromEuler(a).EulerAngles();
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 360);
        }
        // Same rotation, whatever the representation.
        EXPECT_LT(Angle(Quaternion::FromEuler(back), Quaternion::FromEuler(a)), 0.01f);
    }
    ExpectNear(Quaternion::FromEuler({-10, -20, -30}).EulerAngles(), {350, 340, 330}, 1e-3f);
}

TEST(Rotation, RotateInLocalSpacePostMultiplies) {
    zintor::test::TestWorld world;
    SceneObject* o = world.engine.CreateObject("O");
    o->GetTransform().SetLocalEulerAngles({0, 90, 0});
    // The new turn applies first: x 90 sends up from +y to +z, then the older y 90 sends +z to +x.
    // Multiplied on the other side, y 90 would leave +y alone and x 90 would end at +z.
    o->GetTransform().Rotate({90, 0, 0}); // about its own x, which now points along world -z
    ExpectNear(o->GetTransform().Up(), {1, 0, 0});
}

TEST(TransformHierarchy, WorldValuesFollowParents) {
    zintor::test::TestWorld world;
    SceneObject* parent = world.engine.CreateObject("P");
    SceneObject* child = world.engine.CreateObject("C", parent);
    parent->GetTransform().SetPosition({1, 2, 3});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    child->GetTransform().SetLocalPosition({0, 0, 1});
    // Scale, then rotation, then translation: {0, 0, 1} doubles to {0, 0, 2}, y 90 turns that to
    // {2, 0, 0}, and adding {1, 2, 3} gives {3, 2, 3}.
    ExpectNear(child->GetTransform().Position(), {3, 2, 3});
    child->GetTransform().SetPosition({0, 0, 0});
    ExpectNear(child->GetTransform().Position(), {0, 0, 0});
    child->GetTransform().SetParent(nullptr);
    ExpectNear(child->GetTransform().Position(), {0, 0, 0}); // keeps its world place
    EXPECT_EQ(&child->GetTransform().Root(), &child->GetTransform());
}

TEST(Helpers, MoveTowardsLerpPingPong) {
    EXPECT_EQ(MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(MoveTowards(0.9f, 1.0f, 0.25f), 1.0f) << "never past the target";
    EXPECT_EQ(MoveTowards(1.0f, -1.0f, 0.5f), 0.5f);
    // The target is 5 away, so a step of 2.5 covers half of each component; the step of 9 below is
    // longer than the way and stops at the target.
    ExpectNear(MoveTowards(Vector{0, 0, 0}, Vector{3, 4, 0}, 2.5f), {1.5f, 2, 0});
    ExpectNear(MoveTowards(Vector{0, 0, 0}, Vector{3, 4, 0}, 9), {3, 4, 0});
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 7.0f), 4.0f) << "clamped";
    EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_NEAR(PingPong(0.5f, 2), 0.5f, 1e-6);
    // With length 2 the value climbs to 2 and falls back to 0 over a period of 4, so 3 is already
    // on the way down at 1.
    EXPECT_NEAR(PingPong(3.0f, 2), 1.0f, 1e-6);
    EXPECT_NEAR(PingPong(4.0f, 2), 0.0f, 1e-6);
}

TEST(MatrixMath, InverseAndPointTransforms) {
    // Unequal scales matter here: with them the inverse can't be had by just transposing the
    // rotation part.
    Matrix m = Matrix::TRS({1, 2, 3}, Quaternion::FromEuler({10, 20, 30}), {2, 3, 4});
    Matrix identity = m * m.Inverse();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(identity[i], Matrix::Identity()[i], 1e-5f) << i;
    }
    ExpectNear(m.MultiplyPoint({0, 0, 0}), {1, 2, 3});
    // Row 0, column 3 lies at 3 * 4 + 0 = 12 when columns are stored one after the other.
    EXPECT_EQ(m(0, 3), m[12]) << "column-major: translation in the last column";
}

} // namespace

namespace {

// The world matrix is kept between calls: every change above a transform must still reach it.
TEST(TransformHierarchy, AKeptWorldMatrixFollowsEveryChangeAboveIt) {
    test::TestWorld world;
    Engine& e = world.engine;
    SceneObject* top = e.CreateObject("Top");
    SceneObject* middle = e.CreateObject("Middle", top);
    SceneObject* leaf = e.CreateObject("Leaf", middle);
    SceneObject* other = e.CreateObject("Other");
    other->GetTransform().SetPosition({0, 100, 0});
    leaf->GetTransform().SetLocalPosition({1, 0, 0});
    // Reading the position also brings the leaf's kept matrix up to date, so each later change
    // starts from a matrix that has just become stale. Without these reads in between, a missed
    // update could go unnoticed.
    auto expectAt = [&](Vector expected, const char* after) {
        Vector at = leaf->GetTransform().Position();
        EXPECT_NEAR(at.x, expected.x, 1e-4f) << after;
        EXPECT_NEAR(at.y, expected.y, 1e-4f) << after;
        EXPECT_NEAR(at.z, expected.z, 1e-4f) << after;
    };
    expectAt({1, 0, 0}, "start");
    top->GetTransform().SetPosition({0, 0, 5});
    expectAt({1, 0, 5}, "the grandparent moved");
    middle->GetTransform().SetLocalScale({2, 2, 2});
    expectAt({2, 0, 5}, "the parent scaled");
    top->GetTransform().SetEulerAngles({0, 90, 0});
    // The leaf sits 2 along the turned x axis, and y 90 sends +x to -z: 5 - 2 = 3.
    expectAt({0, 0, 3}, "the grandparent turned");
    // With false the local position {1, 0, 0} is kept and the world place changes; the default,
    // used in the test above, keeps the world place instead.
    leaf->GetTransform().SetParent(&other->GetTransform(), false);
    expectAt({1, 100, 0}, "re-parented");
    leaf->GetTransform().SetParent(nullptr, false);
    expectAt({1, 0, 0}, "a root again");
}

} // namespace
