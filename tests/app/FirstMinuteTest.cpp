// What a new player meets in their first runs, played through the whole game: the slide's centre
// marker and the end panel's line on a first miss, counted over runs in the saved data; the ball's drop,
// a miss and a continue each sound and feel their own.
#include "harness/WholeRun.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "presentation/CameraShake.h"
#include "rules/GameEvents.h"
#include "run/FirstRunLessons.h"
#include "run/GameManager.h"
#include "run/SlideCentreMarker.h"
#include "settings/ProgressStore.h"

#include <gtest/gtest.h>
#include <optional>

using namespace zintor;
using namespace zintor::test;

namespace {

/// The effect played last, if any.
std::optional<SoundEffect> LastEffect(const WholeRun& run) {
    std::optional<SoundEffect> last;
    for (const GameEvent& event : run.events) {
        if (const auto* played = std::get_if<GameEvents::EffectPlayed>(&event)) {
            last = played->effect;
        }
    }
    return last;
}

/// Stops the next sliding tube this far from the centre of its slide; false if none was stopped.
bool StopNext(WholeRun& run, float offset) {
    int before = run.Count<GameEvents::Placed>();
    for (int frame = 0; frame < 60 * 20 && run.Count<GameEvents::Placed>() == before; ++frame) {
        run.TapAtOffset(offset);
        run.Play(1);
    }
    return run.Count<GameEvents::Placed>() == before + 1;
}

/// Plays until a tube slides and waits for a tap, and a frame more for the marker to follow it; false if
/// none came within 20 s.
bool PlayUntilSliding(WholeRun& run) {
    for (int frame = 0; frame < 60 * 20 && !run.Sliding(); ++frame) {
        run.Play(1);
    }
    run.Play(1);
    return run.Sliding() != nullptr;
}

/// Stops every tube far off until the ball is lost and the end panel shows; false if it never does.
bool MissToEndPanel(WholeRun& run) {
    int shown = run.Count<GameEvents::EndPanelShown>();
    for (int frame = 0; frame < 60 * 30 && run.Count<GameEvents::EndPanelShown>() == shown; ++frame) {
        run.TapAtOffset(0.6f);
        run.Play(1);
    }
    return run.Count<GameEvents::EndPanelShown>() == shown + 1;
}

/// From the end panel (shown) to the next run's first frames, through NEW RUN.
void NewRun(WholeRun& run) {
    run.Play(60); // the panel stands settled
    int loaded = run.Count<GameEvents::SceneLoaded>();
    run.TapControl(GameNames::kRestartButton);
    for (int frame = 0; frame < 600 && run.Count<GameEvents::SceneLoaded>() == loaded; ++frame) {
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::SceneLoaded>(), loaded + 1);
    run.Play(3);
}

bool MissLineShown(WholeRun& run) {
    SceneObject* line = run.engine.FindObject(GameNames::kMissLessonLine);
    return line && line->ActiveInHierarchy();
}

/// What the saved data says, read afresh from its file as the next start would.
ProgressStore Saved(WholeRun& run) {
    ProgressStore saved(run.engine.GetService<ProgressStore>()->Values().FilePath(), nullptr);
    saved.Load();
    return saved;
}

TEST(FirstMinute, TheSlidesCentreIsMarkedInTheFirstThreeRunsFadingAsTwoStopsLandAndTheFirstMissIsExplained) {
    WholeRun run(5);
    run.StartRunFromMenu();
    for (int ended = 0; ended < 4; ++ended) {
        SCOPED_TRACE("after " + std::to_string(ended) + " runs");
        const bool teaching = ended < 3;
        ASSERT_TRUE(FirstRunLessons::instance);
        EXPECT_EQ(FirstRunLessons::instance->Teaching(), teaching);
        SlideCentreMarker* marker = FirstRunLessons::instance->marker.Get();
        ASSERT_NE(marker, nullptr);
        run.Play(5);
        ASSERT_NE(run.Sliding(), nullptr);
        EXPECT_EQ(marker->Showing(), teaching) << "over the first sliding tube";
        // One stop GOOD or better: half as strong over the next tube; two: gone.
        ASSERT_TRUE(StopNext(run, 0.0f));
        ASSERT_TRUE(PlayUntilSliding(run));
        EXPECT_EQ(marker->Showing(), teaching);
        EXPECT_NEAR(marker->strength, teaching ? 0.5f : 0.0f, 0.01f);
        ASSERT_TRUE(StopNext(run, 0.1f));
        ASSERT_TRUE(PlayUntilSliding(run));
        EXPECT_FALSE(marker->Showing());
        EXPECT_EQ(marker->strength, 0.0f);

        ASSERT_TRUE(MissToEndPanel(run));
        EXPECT_EQ(MissLineShown(run), ended == 0) << "the first run missed: explained once, in it";
        EXPECT_EQ(Saved(run).RunsEnded(), ended + 1);
        EXPECT_TRUE(Saved(run).MissExplained());
        NewRun(run);
    }
}

TEST(FirstMinute, TheEndPanelExplainsOnlyTheFirstMissAndOnlyInATeachingRun) {
    WholeRun run(6);
    run.StartRunFromMenu();
    // A first run without a miss: one good stop, then the ball runs off the end of the track.
    ASSERT_TRUE(StopNext(run, 0.0f));
    for (int frame = 0; frame < 60 * 30 && run.Count<GameEvents::EndPanelShown>() == 0; ++frame) {
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::EndPanelShown>(), 1);
    EXPECT_FALSE(MissLineShown(run));
    EXPECT_FALSE(Saved(run).MissExplained());
    NewRun(run);

    // The second run's miss is the first one: explained, once, and not again when the continued run ends.
    ASSERT_TRUE(MissToEndPanel(run));
    EXPECT_TRUE(MissLineShown(run));
    EXPECT_TRUE(Saved(run).MissExplained());
    run.Play(60);
    GameManager::instance->retryTokenButton->Click();
    run.Play(2);
    ASSERT_TRUE(MissToEndPanel(run));
    EXPECT_FALSE(MissLineShown(run));
    EXPECT_EQ(Saved(run).RunsEnded(), 2) << "a continued run is one run";
}

TEST(FirstMinute, TheDropAMissAndAContinueEachPlayTheirOwnSoundAndTheDropAndTheMissShakeTheView) {
    WholeRun run(3);
    run.StartRunFromMenu();
    CameraShake* shake = CameraShake::OnMainCamera(run.engine);
    ASSERT_NE(shake, nullptr);
    Camera* camera = shake->GetObject().GetComponent<Camera>();

    // A good first stop; three seconds later the ball is let go.
    for (int frame = 0; frame < 600 && run.Count<GameEvents::Placed>() == 0; ++frame) {
        run.TapAtOffset(0.0f);
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::Placed>(), 1);
    EXPECT_FALSE(shake->Shaking()) << "a good stop does not shake";
    for (int frame = 0; frame < 400 && run.Count<GameEvents::BallDropped>() == 0; ++frame) {
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::BallDropped>(), 1);
    EXPECT_EQ(LastEffect(run), SoundEffect::BallDropped);
    EXPECT_TRUE(shake->Shaking());
    float dropBump = camera->viewOffset.Length();
    EXPECT_GT(dropBump, 0.02f);
    run.Play(30);
    EXPECT_FALSE(shake->Shaking()) << "short: gone in half a second";
    EXPECT_EQ(camera->viewOffset, Vector::Zero());

    // Every later stop far off: a miss thuds and shakes harder than the drop, and the ball is lost.
    for (int frame = 0; frame < 60 * 30 && run.Count<GameEvents::Placed>() == 1; ++frame) {
        run.TapAtOffset(0.6f);
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::Placed>(), 2);
    EXPECT_EQ(LastEffect(run), SoundEffect::Miss);
    EXPECT_TRUE(shake->Shaking());
    EXPECT_GT(camera->viewOffset.Length(), dropBump);
    ASSERT_TRUE(run.PlayToEndPanel());

    GameManager::instance->retryTokenButton->Click();
    run.Play(2);
    ASSERT_EQ(run.Count<GameEvents::Continued>(), 1);
    EXPECT_EQ(LastEffect(run), SoundEffect::Continued);
}

} // namespace
