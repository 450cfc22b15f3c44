/*
 * Checks projection matrices against values worked out by hand, then the camera's combined view
 * and projection, then the timed blend from one projection to another. The blend tests share a
 * fixture whose camera starts orthographic; they advance it frame by frame and read the matrix
 * back from the camera. Between its ends a blend is compared within a tolerance, but its start and
 * finish must match exactly.
 */
#include "harness/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/ProjectionBlend.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

using namespace zintor;

namespace {

// The flat index runs down the columns: entry 12 is row 0, column 3, where the x shift sits. A
// tolerance of 0 demands exact equality.
void ExpectNear(const Matrix& actual, const Matrix& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance)
            << "entry " << i << " (row " << i % 4 << ", column " << i / 4 << ")";
    }
}

// Takes the values row by row as they are written on paper, so the matrix's storage order does not
// matter to the tables below. It expects exactly 16 values; a 17th would address row 4.
Matrix FromRows(std::initializer_list<float> rows) {
    Matrix m;
    int i = 0;
    for (float v : rows) {
        m(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

TEST(Projection, BuildersMatchHandComputedValues) {
    struct Case {
        const char* name;
        Matrix built;
        Matrix expected;
    };
    // The follow camera's two projections at 540 x 960 (aspect 0.5625), and two plain boxes.
    const float a = 0.5625f;
    const float f = 1.7320508f; // 1 / tan(30 degrees)
    // Worked examples: the offset box spans x 0 to 4, giving scale 2 / 4 = 0.5 and shift -(4 + 0)
    // / 4 = -1; its depth 1 to 3 gives -2 / 2 = -1 and -(3 + 1) / 2 = -2. The 90 degree case has
    // near 1 and far 3, giving -(3 + 1) / 2 = -2 and -2 * 3 * 1 / 2 = -3.
    const std::vector<Case> cases = {
        {"unit box", Matrix::Orthographic(-1, 1, -1, 1, -1, 1),
         FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1})},
        {"offset box", Matrix::Orthographic(0, 4, 0, 2, 1, 3),
         FromRows({0.5f, 0, 0, -1, 0, 1, 0, -1, 0, 0, -1, -2, 0, 0, 0, 1})},
        {"game ortho", Matrix::Orthographic(-8.5f * a, 8.5f * a, -8.5f, 8.5f, 0.3f, 100),
         FromRows(
             {1 / (8.5f * a), 0, 0, 0, 0, 1 / 8.5f, 0, 0, 0, 0, -2 / 99.7f, -100.3f / 99.7f, 0, 0, 0, 1})},
        {"90 degrees square", Matrix::Perspective(90, 1, 1, 3),
         FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0})},
        {"game perspective", Matrix::Perspective(60, a, 0.3f, 100),
         FromRows({f / a, 0, 0, 0, 0, f, 0, 0, 0, 0, -100.3f / 99.7f, -60 / 99.7f, 0, 0, -1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.built, c.expected);
    }
}

TEST(Projection, TheViewFollowsTheRigTheShakeOffsetAndANewProjection) {
    test::TestWorld world;
    SceneObject* rig = world.engine.CreateObject("Rig");
    Camera* camera = world.engine.CreateObject("Camera", rig)->AddComponent<Camera>();
    // Where a point ahead of the camera lands on the screen (clip x, y).
    auto onScreen = [&](Vector world) { return camera->ViewProjection().MultiplyPoint(world); };
    EXPECT_NEAR(onScreen({0, 0, 10}).x, 0, 1e-5f);
    rig->GetTransform().SetPosition({5, 0, 0});
    EXPECT_NEAR(onScreen({5, 0, 10}).x, 0, 1e-5f) << "moving the rig moves the view";
    EXPECT_LT(onScreen({0, 0, 10}).x, -0.1f);
    camera->viewOffset = {0, 1, 0};
    EXPECT_LT(onScreen({5, 0, 10}).y, -0.1f) << "the shake offset moves the view";
    camera->viewOffset = {};
    camera->SetProjection(Matrix::Orthographic(-1, 1, -1, 1, 0.1f, 100));
    // The rig is still at x = 5, so the point is 0.5 to its right, and the new box is 1 wide on
    // each side.
    EXPECT_NEAR(onScreen({5.5f, 0, 10}).x, 0.5f, 1e-5f) << "a new projection is used at once";
}

TEST(Projection, PerspectiveMapsNearAndFarPlanesToDepthMinusOneAndOne) {
    Matrix p = Matrix::Perspective(60, 0.5625f, 0.3f, 100);
    // The projection itself looks along -z, while the camera test above finds points at +z ahead,
    // so the view matrix turns z round. MultiplyPoint has to divide by w here: at the near plane z
    // and w come out as -0.3 and 0.3, giving -1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -0.3f}).z, -1, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1, 1e-4f);
}

class ProjectionBlendTest : public ::testing::Test {
protected:
    ProjectionBlendTest() {
        world.engine.AddSystem(std::make_unique<RenderWorld>());
        SceneObject* o = world.engine.CreateObject("Camera");
        camera = o->AddComponent<Camera>();
        blend = o->AddComponent<ProjectionBlend>();
        // Both matrices are declared further down but are ready here, because member initialisers
        // run before the constructor's body.
        camera->SetProjection(ortho);
    }
    test::TestWorld world;
    Camera* camera;
    ProjectionBlend* blend;
    Matrix ortho = Matrix::Orthographic(-4.78f, 4.78f, -8.5f, 8.5f, 0.3f, 100);
    Matrix perspective = Matrix::Perspective(60, 0.5625f, 0.3f, 100);
};

TEST_F(ProjectionBlendTest, StartsAtFactorZeroAndEndsExactlyOnTheTarget) {
    blend->BlendTo(perspective, 0.5f);
    ExpectNear(camera->GetProjection(), ortho, 0); // the call's own frame: factor 0
    world.Step(15, 1.0f / 60.0f);                  // 0.25 s: half way
    ExpectNear(camera->GetProjection(), ProjectionBlend::Lerp(ortho, perspective, 0.5f));
    // That makes 29 of 30 frames, a factor of about 0.97: close, but not yet the target.
    world.Step(14, 1.0f / 60.0f);
    EXPECT_NE(camera->GetProjection(), perspective);
    world.Step(1, 1.0f / 60.0f); // 0.5 s: the target itself, not a float mix of it
    EXPECT_EQ(camera->GetProjection(), perspective);
    camera->SetProjection(ortho);
    world.Step(3);
    EXPECT_EQ(camera->GetProjection(), ortho) << "a finished blend writes nothing more";
}

TEST_F(ProjectionBlendTest, ASecondBlendStartsFromTheProjectionInForce) {
    blend->BlendTo(perspective, 0.5f);
    world.Step(15, 1.0f / 60.0f);
    Matrix halfway = camera->GetProjection();
    blend->BlendTo(ortho, 0.5f);
    // Starting again must not jump: the new blend's factor 0 is the half-way matrix, not either of
    // the original projections.
    ExpectNear(camera->GetProjection(), halfway, 0);
    world.Step(15, 1.0f / 60.0f);
    ExpectNear(camera->GetProjection(), ProjectionBlend::Lerp(halfway, ortho, 0.5f));
    world.Step(15, 1.0f / 60.0f);
    EXPECT_EQ(camera->GetProjection(), ortho);
}

TEST_F(ProjectionBlendTest, StandsStillWhileTheTimeScaleIsZero) {
    blend->BlendTo(perspective, 0.5f);
    // Six frames use up 0.1 s of the blend, and the 24 after the pause supply the other 0.4 s. The
    // 120 frames in between must count for nothing.
    world.Step(6, 1.0f / 60.0f);
    Matrix frozen = camera->GetProjection();
    world.engine.GetTime().SetScale(0);
    world.Step(120);
    EXPECT_EQ(camera->GetProjection(), frozen);
    world.engine.GetTime().SetScale(1);
    world.Step(24, 1.0f / 60.0f);
    EXPECT_EQ(camera->GetProjection(), perspective);
}

TEST_F(ProjectionBlendTest, ZeroDurationSetsTheTargetAtOnce) {
    blend->BlendTo(perspective, 0);
    // No frame is stepped, so the call itself has to write the target.
    EXPECT_EQ(camera->GetProjection(), perspective);
}

TEST_F(ProjectionBlendTest, DeactivatingTheCameraStopsTheBlend) {
    blend->BlendTo(perspective, 0.5f);
    world.Step(6);
    Matrix atStop = camera->GetProjection();
    camera->GetObject().SetActive(false);
    world.Step(60);
    camera->GetObject().SetActive(true);
    // A blend that had merely paused would move the matrix again in these two frames, so this
    // tells stopping from pausing.
    world.Step(2);
    EXPECT_EQ(camera->GetProjection(), atStop);
}

} // namespace
