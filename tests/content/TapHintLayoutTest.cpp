// Where the first runs' tap hint sits on screen against what the player must see at the run's start.
#include "content/TrackGeometry.h"
#include "harness/GameProcess.h"
#include "harness/ScratchFolder.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "run/PathMovement.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

/// The highest screen row (pixels from the bottom) of any of the points.
float TopRow(const Matrix& worldToClip, int height, std::initializer_list<Vector> points) {
    float top = -1e9f;
    for (Vector p : points) {
        top = std::max(top, (worldToClip.MultiplyPoint(p).y * 0.5f + 0.5f) * float(height));
    }
    return top;
}

TEST(TapHintLayout, TheHintSitsBetweenTheBestLineAndTheSlidingTubeClearOfTheHeldBall) {
    for (auto [width, height] : std::vector<std::pair<int, int>>{{540, 960}, {1080, 1920}, {1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ScratchFolder folder;
        GameProcess game(folder.path); // a new player: the hint shows
        game.engine.GetSystem<Screen>()->Resize(width, height);
        game.engine.LoadScene("Game");
        game.Step(40);
        Camera* camera = game.engine.GetSystem<RenderWorld>()->MainCamera();
        ASSERT_NE(camera, nullptr);
        Matrix worldToClip = camera->PictureProjection() * camera->ViewMatrix();

        const PathMovement* sliding = nullptr;
        game.engine.ForEachActive<PathMovement>([&](PathMovement& segment) { sliding = &segment; });
        ASSERT_NE(sliding, nullptr);
        Vector ball = game.engine.FindObject(GameNames::kBall)->GetTransform().Position();
        const float r = TrackGeometry::kBallRadius;
        float ballTop = TopRow(worldToClip, height,
                               {ball + Vector{0, r, 0}, ball + Vector{0, 0, r}, ball - Vector{0, 0, r}});
        // The sliding tube reaches no further up the screen than its far end, where the next one joins it.
        float tubeTop = TopRow(worldToClip, height, {sliding->spawnPoint->GetTransform().Position()});
        Rectangle best = game.engine.FindObject("Best Label")->GetComponent<RectTransform>()->ScreenRect();

        for (const char* part : {"TapHint Label", "TapHint Ring", "TapHint Finger"}) {
            SceneObject* object = game.engine.FindObject(part);
            ASSERT_NE(object, nullptr) << part;
            ASSERT_TRUE(object->ActiveInHierarchy()) << part;
            Rectangle r = object->GetComponent<RectTransform>()->ScreenRect();
            EXPECT_GT(r.y, tubeTop) << part << " is clear of the sliding tube";
            EXPECT_GT(r.y, ballTop) << part << " is clear of the held ball";
            EXPECT_LE(r.y + r.height, best.y) << part << " is under the best line";
        }
    }
}

} // namespace
