/*
 * Resizes one screen through three shapes and checks that the camera takes the matching pose after
 * a single frame. The same camera goes through the cases in order, so the last one also covers the
 * change back from landscape.
 */
#include "presentation/CameraFraming.h"
#include "harness/GameWorld.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

TEST(CameraFraming, TakesThePoseOfTheWindowsShapeAndFollowsAResize) {
    GameWorld w; // a 540 x 960 screen
    SceneObject* camera = w.Object("Camera");
    auto* framing = camera->AddComponent<CameraFraming>();
    framing->portrait = {{0, 5, 5}, {0, 0, 0}};
    // A pose is a position and the point looked at: from (4, 2, 6) towards (4, 2, 0) the forward
    // vector is (0, 0, -1).
    framing->landscape = {{4, 2, 6}, {4, 2, 0}};
    struct Case {
        int width, height;
        Vector position, forward;
    };
    // A square window takes the portrait pose.
    const std::vector<Case> cases = {{540, 960, {0, 5, 5}, Vector{0, -5, -5}.Normalized()},
                                     {1920, 1080, {4, 2, 6}, {0, 0, -1}},
                                     {1000, 1000, {0, 5, 5}, Vector{0, -5, -5}.Normalized()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        w.screen->Resize(c.width, c.height);
        w.Step();
        EXPECT_LT(Distance(camera->GetTransform().Position(), c.position), 1e-4f);
        EXPECT_LT(Distance(camera->GetTransform().Forward(), c.forward), 1e-4f) << "it looks at its target";
    }
}

} // namespace
