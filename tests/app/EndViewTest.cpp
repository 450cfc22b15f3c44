#include "content/TrackGeometry.h"
#include "harness/WholeRun.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "run/GameEvents.h"
#include "run/GameManager.h"
#include "run/GameNames.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zintor;
using namespace zintor::test;

namespace {

/// Distance along the ray from `from` (direction `dir`, unit) to the triangle, or a negative number.
float RayHitsTriangle(Vector from, Vector dir, Vector a, Vector b, Vector c) {
    Vector ab = b - a;
    Vector ac = c - a;
    Vector p = Cross(dir, ac);
    float det = Dot(ab, p);
    if (std::fabs(det) < 1e-9f) {
        return -1;
    }
    Vector t = from - a;
    float u = Dot(t, p) / det;
    Vector q = Cross(t, ab);
    float v = Dot(dir, q) / det;
    if (u < 0 || v < 0 || u + v > 1) {
        return -1;
    }
    return Dot(ac, q) / det;
}

/// What stands between the main camera and the ball's outline: the name of a drawn piece crossed by a
/// line of sight from the camera to the ball's centre or to a point just inside its visible rim, or "".
std::string FirstPieceInTheWay(Engine& engine) {
    SceneObject* ball = engine.FindObject(GameNames::kBall);
    Camera* camera = engine.GetSystem<RenderWorld>()->MainCamera();
    if (!ball || !camera) {
        return "(no ball or camera)";
    }
    Vector eye = camera->GetTransform().Position();
    Vector centre = ball->GetTransform().Position();
    Vector look = (centre - eye).Normalized();
    Vector side = Cross(look, Vector{0, 1, 0}).Normalized();
    Vector up = Cross(side, look);
    std::vector<Vector> targets = {centre};
    const float rim = TrackGeometry::kBallRadius * 0.9f;
    for (int i = 0; i < 12; ++i) {
        float angle = float(i) * 6.2831853f / 12;
        targets.push_back(centre + (side * std::cos(angle) + up * std::sin(angle)) * rim);
    }
    std::string found;
    engine.ForEachActive<MeshRenderer>([&](MeshRenderer& renderer) {
        if (!found.empty() || &renderer.GetObject() == ball || !renderer.GetMesh()) {
            return;
        }
        const MeshData& data = renderer.GetMesh()->Data();
        const Matrix& toWorld = renderer.GetTransform().LocalToWorld();
        std::vector<Vector> world;
        world.reserve(data.positions.size());
        for (const Vector& p : data.positions) {
            world.push_back(toWorld.MultiplyPoint(p));
        }
        for (const Vector& target : targets) {
            Vector dir = (target - eye).Normalized();
            float reach = (target - eye).Length();
            for (size_t i = 0; i + 2 < data.indices.size() && found.empty(); i += 3) {
                float at = RayHitsTriangle(eye, dir, world[data.indices[i]], world[data.indices[i + 1]],
                                           world[data.indices[i + 2]]);
                if (at > 0 && at < reach) {
                    found = renderer.GetObject().Name();
                }
            }
        }
    });
    return found;
}

/// Plays the end view of the run now ending, to two seconds after its panel, checking the line of sight
/// every frame; the number of frames on which a piece stood in the way.
int BlockedFramesOfTheEndView(WholeRun& run, int panelsBefore) {
    int blocked = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        std::string inTheWay = FirstPieceInTheWay(run.engine);
        if (!inTheWay.empty()) {
            ++blocked;
            ADD_FAILURE() << "frame " << frame << ": " << inTheWay << " hides the ball";
        }
        if (run.Count<GameEvents::EndPanelShown>() > panelsBefore && frame > 120) {
            break;
        }
        run.Play(1);
    }
    return blocked;
}

std::string LastEndType(const WholeRun& run) {
    std::string type;
    for (const GameEvent& event : run.events) {
        if (const auto* over = std::get_if<GameEvents::GameOver>(&event)) {
            type = over->endType;
        }
    }
    return type;
}

// The end view flies the camera towards a ball stopped in a tube and keeps it in sight: no tube stands
// between the camera and the ball at any frame, in the first end view and again after a continue.
TEST(EndView, NoTubeStandsBetweenTheCameraAndAStoppedBall) {
    struct Case {
        uint64_t seed;
        float offset; ///< where every segment after the fourth is stopped
    };
    for (const Case& c : {Case{2, 0.6f}, Case{7, 0.45f}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        WholeRun run(c.seed);
        run.StartRunFromMenu();
        for (int frame = 0; frame < 60 * 60 && run.Count<GameEvents::GameOver>() == 0; ++frame) {
            run.TapAtOffset(run.Count<GameEvents::Placed>() < 4 ? 0.0f : c.offset);
            run.Play(1);
        }
        ASSERT_EQ(run.Count<GameEvents::GameOver>(), 1);
        EXPECT_EQ(LastEndType(run), GameNames::kBallStuck);
        EXPECT_EQ(BlockedFramesOfTheEndView(run, 0), 0);
        ASSERT_EQ(run.Count<GameEvents::EndPanelShown>(), 1);

        GameManager::instance->retryTokenButton->Click();
        for (int frame = 0; frame < 60 * 60 && run.Count<GameEvents::GameOver>() == 1; ++frame) {
            run.TapAtOffset(c.offset);
            run.Play(1);
        }
        ASSERT_EQ(run.Count<GameEvents::GameOver>(), 2);
        EXPECT_EQ(LastEndType(run), GameNames::kBallStuck);
        EXPECT_EQ(BlockedFramesOfTheEndView(run, 1), 0);
    }
}

} // namespace
