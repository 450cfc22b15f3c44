#include "harness/WholeRun.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "rules/GameNames.h"
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

/// Frames of a run in which each kind of motion showed.
struct MotionSeen {
    int shaken = 0;    ///< the view off the camera's own place
    int flashed = 0;   ///< the glow above its base
    int pulsed = 0;    ///< the rims' emission off its base
    int streaking = 0; ///< speed streaks to be drawn
    int perfect = 0;
};

/// A run by a player who misses now and then (each miss shakes the view) and places PERFECT too (each
/// flashes the glow), watched frame by frame.
MotionSeen WatchARun(bool reduced) {
    AutoplayBot::Settings bot;
    bot.mode = AutoplayBot::Mode::Human;
    bot.timingSpread = 0.06f;
    WholeRun run(4, &bot);
    MotionSeen seen;
    const RenderWorld* world = run.engine.GetSystem<RenderWorld>();
    for (int frame = 0; frame < 60 * 120 && !run.engine.QuitRequested(); ++frame) {
        if (SettingsManager* settings = SettingsManager::instance.Get()) {
            settings->reducedMotion = reduced;
        }
        run.Play(1);
        if (run.engine.ActiveSceneName() != "Game") {
            continue;
        }
        const Camera* camera = world->MainCamera();
        seen.shaken += camera && camera->viewOffset.SquaredLength() > 0 ? 1 : 0;
        seen.flashed += world->lighting.bloomStrength > 0.9f + 1e-4f ? 1 : 0;
        seen.pulsed += std::fabs(world->lighting.emissionGain - 1) > 1e-4f ? 1 : 0;
        SceneObject* streaks = run.engine.FindObject(GameNames::kSpeedStreaks);
        const ParticleSystem* particles = streaks ? streaks->GetComponent<ParticleSystem>() : nullptr;
        seen.streaking += particles && particles->IsActiveAndEnabled() ? 1 : 0;
    }
    for (const GameEvent& event : run.events) {
        if (const auto* placed = std::get_if<GameEvents::Placed>(&event)) {
            seen.perfect += placed->judgement == GameEvents::Judgement::Perfect ? 1 : 0;
        }
    }
    EXPECT_GT(run.Count<GameEvents::GameOver>(), 0) << "the run ended";
    return seen;
}

// With reduced motion the frames of a run show no shake, no flash, no streaks and no beat pulse; the
// same run without it shows each (so the watch would see them).
TEST(ReducedMotion, ARunShowsNoShakeFlashStreaksOrPulse) {
    MotionSeen normal = WatchARun(false);
    EXPECT_GT(normal.perfect, 0);
    EXPECT_GT(normal.shaken, 0);
    EXPECT_GT(normal.flashed, 0);
    EXPECT_GT(normal.streaking, 0);
    MotionSeen reduced = WatchARun(true);
    EXPECT_EQ(reduced.shaken, 0);
    EXPECT_EQ(reduced.flashed, 0);
    EXPECT_EQ(reduced.pulsed, 0);
    EXPECT_EQ(reduced.streaking, 0);
}

} // namespace
