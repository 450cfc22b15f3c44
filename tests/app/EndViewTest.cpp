#include "content/TrackGeometry.h"
#include "harness/WholeRun.h"
#include "platform/core/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "rules/GameEvents.h"
#include "rules/GameNames.h"
#include "run/GameManager.h"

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

struct Line {
    Vector from;
    Vector to;
};

/// The name of the first drawn piece (other than the ball) that one of the lines crosses, or "".
std::string FirstPieceCrossed(Engine& engine, const std::vector<Line>& lines) {
    SceneObject* ball = engine.FindObject(GameNames::kBall);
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
        for (const Line& line : lines) {
            float reach = (line.to - line.from).Length();
            if (reach < 1e-6f) {
                continue;
            }
            Vector dir = (line.to - line.from) / reach;
            for (size_t i = 0; i + 2 < data.indices.size() && found.empty(); i += 3) {
                float at = RayHitsTriangle(line.from, dir, world[data.indices[i]], world[data.indices[i + 1]],
                                           world[data.indices[i + 2]]);
                if (at > 0 && at < reach) {
                    found = renderer.GetObject().Name();
                }
            }
        }
    });
    return found;
}

/// Lines of sight from the eye to the ball's centre and to points just inside its visible outline.
std::vector<Line> SightLines(Vector eye, Vector centre) {
    Vector look = (centre - eye).Normalized();
    Vector side = Cross(look, Vector{0, 1, 0}).Normalized();
    Vector up = Cross(side, look);
    std::vector<Line> lines = {{eye, centre}};
    const float rim = TrackGeometry::kBallRadius * 0.9f;
    for (int i = 0; i < 12; ++i) {
        float angle = float(i) * kTwoPi / 12;
        lines.push_back({eye, centre + (side * std::cos(angle) + up * std::sin(angle)) * rim});
    }
    return lines;
}

/// Plays the end view of the run now ending, to two seconds after its panel, and checks every frame that
/// the camera passes through no tube and (for a ball in a tube all along, for a fallen one from the panel
/// on) that no tube stands between it and the ball; at rest the ball takes no more than a quarter of the
/// picture's height (it stands at least two units away).
void CheckTheEndView(WholeRun& run, int panelsBefore, bool ballFell) {
    Camera* camera = run.engine.GetSystem<RenderWorld>()->MainCamera();
    SceneObject* ball = run.engine.FindObject(GameNames::kBall);
    ASSERT_TRUE(camera && ball);
    Vector last = camera->GetTransform().Position();
    int shownFor = 0;
    for (int frame = 0; frame < 60 * 12 && shownFor < 120; ++frame) {
        Vector eye = camera->GetTransform().Position();
        Vector centre = ball->GetTransform().Position();
        bool shown = run.Count<GameEvents::EndPanelShown>() > panelsBefore;
        std::string crossed = FirstPieceCrossed(run.engine, {{last, eye}});
        EXPECT_EQ(crossed, "") << "frame " << frame << ": the camera flies through it";
        if (!ballFell || shown) {
            std::string inTheWay = FirstPieceCrossed(run.engine, SightLines(eye, centre));
            EXPECT_EQ(inTheWay, "") << "frame " << frame << ": it hides the ball";
        }
        if (shown) {
            EXPECT_GE((centre - eye).Length(), 2.0f) << "frame " << frame << ": the ball fills the picture";
            ++shownFor;
        }
        last = eye;
        run.Play(1);
    }
    EXPECT_EQ(shownFor, 120) << "the end panel never showed";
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

// The end view flies the camera towards the ball and keeps it in sight without flying into the track: for
// a ball stopped in a tube and one fallen under the track, in the first end view and again after a
// continue.
TEST(EndView, TheCameraKeepsTheBallInSightWithNoTubeInBetween) {
    struct Case {
        uint64_t seed;
        float offset; ///< where every segment after the fourth is stopped
        const char* endType;
    };
    for (const Case& c : {Case{2, 0.6f, GameNames::kBallStuck}, Case{7, 0.45f, GameNames::kBallStuck},
                          Case{5, 1.2f, GameNames::kFellOff}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        WholeRun run(c.seed);
        run.StartRunFromMenu();
        for (int frame = 0; frame < 60 * 60 && run.Count<GameEvents::GameOver>() == 0; ++frame) {
            run.TapAtOffset(run.Count<GameEvents::Placed>() < 4 ? 0.0f : c.offset);
            run.Play(1);
        }
        ASSERT_EQ(run.Count<GameEvents::GameOver>(), 1);
        ASSERT_EQ(LastEndType(run), c.endType);
        bool fell = LastEndType(run) == GameNames::kFellOff;
        CheckTheEndView(run, 0, fell);
        ASSERT_EQ(run.Count<GameEvents::EndPanelShown>(), 1);

        GameManager::instance->retryTokenButton->Click();
        for (int frame = 0; frame < 60 * 60 && run.Count<GameEvents::GameOver>() == 1; ++frame) {
            run.TapAtOffset(c.offset);
            run.Play(1);
        }
        ASSERT_EQ(run.Count<GameEvents::GameOver>(), 2);
        CheckTheEndView(run, 1, LastEndType(run) == GameNames::kFellOff);
    }
}

} // namespace
