// The menus inside a run, as a player uses them: the real game scene, pressed with the mouse and keys.
#include "harness/GameProcess.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/storage/FileSystem.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "presentation/MusicManager.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "run/GameManager.h"
#include "run/PathMovement.h"
#include "run/ScoreManager.h"
#include "screens/UI_InGame.h"
#include "settings/SettingsManager.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace zintor;
using namespace zintor::test;

namespace {

class InGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        menu = nullptr;
        game.reset();
        game = std::make_unique<GameProcess>(folder.path);
        ASSERT_TRUE(game->StepUntilScene("MainMenu"));
        game->Tap(GameNames::kPlayButton);
        ASSERT_TRUE(game->StepUntilScene("Game"));
        game->Step(30); // the transition's cover has gone
        menu = game->engine.FindComponent<UI_InGame>();
        ASSERT_NE(menu, nullptr);
        run = GameManager::instance.Get();
        music = MusicManager::instance.Get();
    }
    float Scale() const { return game->engine.GetTime().Scale(); }
    /// The segment sliding now.
    PathMovement* Sliding() const {
        PathMovement* sliding = nullptr;
        game->engine.ForEachActive<PathMovement>([&](PathMovement& path) {
            if (path.canMove) {
                sliding = &path;
            }
        });
        return sliding;
    }
    /// The play field, clear of the HUD, and of the pause panel's card when it shows.
    void TapPlayField() {
        const Screen* screen = game->engine.GetSystem<Screen>();
        game->TapAt({screen->Width() * 0.05f, screen->Height() * 0.45f});
    }
    /// Presses the pause button and lets the panel slide in.
    void Pause() {
        game->Tap(GameNames::kPauseButton);
        game->Step(20);
    }
    void Back() {
        game->input->BackPressed();
        game->Step();
    }
    static bool Shown(const Ref<AnimationController>& anim) {
        return anim->CurrentStateName() == GameNames::kShownState;
    }

    ScratchFolder folder;
    std::unique_ptr<GameProcess> game;
    UI_InGame* menu = nullptr;
    GameManager* run = nullptr;
    MusicManager* music = nullptr;
};

// Pausing froze over about a second while game time ran on, and resuming set 1 whatever was in force:
// in a slow-down the timer then ran at full speed. The pause recorded the eased pitch, not the target.
TEST_F(InGameTest, PauseFreezesAtOnceAndResumeRestoresTheTargetsInForce) {
    struct Case {
        const char* what;
        bool slowdown;
        float timescale, pitch;
    };
    const Case cases[] = {{"in play, a tier's pitch", false, 1.0f, 1.05f},
                          {"in a slow-down", true, GameRules::kSlowdownTimeScale, GameRules::kSlowdownPitch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.slowdown) {
            run->StartSlowdown(5);
        } else {
            music->setPitch = c.pitch;
        }
        game->Step(90); // the slow-down has eased in; the pitch has moved towards its target
        ASSERT_FLOAT_EQ(Scale(), c.timescale);
        game->Tap(GameNames::kPauseButton);
        EXPECT_EQ(Scale(), 0.0f) << "frozen in the frame of the press";
        EXPECT_EQ(run->setTimescale, 0.0f);
        EXPECT_EQ(music->setPitch, 0.0f);
        EXPECT_LE(music->audioSrc->Pitch(), 0.0f) << "the music stops where it is";
        double gameTime = game->engine.GetTime().TimeSinceStart();
        game->Step(120);
        EXPECT_EQ(game->engine.GetTime().TimeSinceStart(), gameTime) << "no game time passes while paused";
        EXPECT_TRUE(Shown(menu->pausePanelAnim));

        game->Tap(GameNames::kResumeButton);
        EXPECT_FLOAT_EQ(Scale(), c.timescale) << "at once, not eased up";
        EXPECT_FLOAT_EQ(run->setTimescale, c.timescale);
        EXPECT_FLOAT_EQ(music->setPitch, c.pitch);
        EXPECT_FALSE(menu->IsPaused());
    }
}

TEST_F(InGameTest, APauseWhilePausedIsIgnored) {
    music->setPitch = 1.05f;
    game->Tap(GameNames::kPauseButton);
    menu->PausePanel(true); // a second press, by another way
    Back();
    EXPECT_FALSE(menu->IsPaused()) << "one back resumes";
    EXPECT_FLOAT_EQ(music->setPitch, 1.05f) << "not the 0 the first pause set";
    EXPECT_EQ(Scale(), 1.0f);
}

// A pause on the end panel or in the end view resumed play behind the end panel.
TEST_F(InGameTest, ThePauseButtonIsHiddenWhileTheRunIsOverAndBackAfterAContinue) {
    run->GameOver(GameNames::kFellOff);
    game->Step();
    EXPECT_FALSE(menu->pauseButton->ActiveSelf());
    menu->PausePanel(true);
    Back();
    EXPECT_FALSE(menu->IsPaused()) << "neither the handler nor back pauses an ended run";
    EXPECT_EQ(run->setTimescale, 0.0f) << "the run stays ended";
    run->HandlePhase2();
    game->Step();
    EXPECT_TRUE(menu->pauseButton->ActiveSelf());
    game->Tap(GameNames::kPauseButton);
    EXPECT_TRUE(menu->IsPaused());
}

// A tap not over a control still placed a segment while paused.
TEST_F(InGameTest, WhilePausedNoTapNorKeyPlacesASegmentAndInPlayBothDo) {
    PathMovement* sliding = Sliding();
    ASSERT_NE(sliding, nullptr);
    game->Tap(GameNames::kPauseButton);
    TapPlayField(); // in the very next frame, before the panel has drawn
    game->Step(20);
    TapPlayField();
    game->input->TapKeyPressed();
    game->Step(2);
    EXPECT_TRUE(sliding->canMove) << "the pause panel's backdrop takes the touch; the key waits";
    EXPECT_TRUE(menu->IsPaused()) << "and the touch on the backdrop does not resume";

    game->Tap(GameNames::kResumeButton);
    game->input->TapKeyPressed();
    game->Step();
    EXPECT_FALSE(sliding->canMove) << "a key stops the segment in the frame it lands";
}

// Restart and quit set the time scale to 1 when asked, so the paused run played on behind the cover.
TEST_F(InGameTest, RestartAndQuitLeaveTheRunFrozenUntilTheNextSceneStartsTheClock) {
    struct Case {
        const char* what;
        std::vector<const char*> presses;
        const char* next;
    };
    const Case cases[] = {
        {"restart", {GameNames::kPauseRestartButton}, "Game"},
        {"quit confirmed", {GameNames::kQuitButton, GameNames::kQuitConfirmButton}, "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game->Step(200); // the ball has been dropped and rolls
        ScoreManager::instance->score = 7;
        Pause();
        for (size_t i = 0; i < c.presses.size(); ++i) {
            game->Tap(c.presses[i]);
            // The quit question comes in and settles before its answer; the last press leaves.
            game->Step(i + 1 < c.presses.size() ? 50 : 20);
        }
        Ref<GameManager> paused(run); // absent once its scene is gone
        for (int i = 0; i < 300 && paused; ++i) {
            EXPECT_EQ(Scale(), 0.0f);
            EXPECT_FALSE(paused->GameEnded()) << "nothing ends behind the cover";
            game->Step();
        }
        ASSERT_FALSE(paused) << "the scene was left";
        ASSERT_TRUE(game->StepUntilScene(c.next));
        EXPECT_EQ(Scale(), 1.0f);
        if (std::string(c.next) == "Game") {
            EXPECT_EQ(ScoreManager::instance->score, 0);
        }
    }
}

TEST_F(InGameTest, WithSettingsOpenResumeAndDismissingTheWarningWaitAndClosingSaves) {
    Pause();
    game->Tap(GameNames::kQuitButton);
    game->Step(20);
    ASSERT_TRUE(Shown(menu->quitWarningAnim));
    menu->SettingsPanel(true);
    game->Step(20);
    menu->PauseWarningPanel(false);
    menu->PausePanel(false);
    game->Step(20);
    EXPECT_TRUE(Shown(menu->quitWarningAnim));
    EXPECT_TRUE(menu->IsPaused());

    const auto settingsFile = folder.path / "settings.json";
    EXPECT_FALSE(std::filesystem::exists(settingsFile));
    Back(); // closes the settings, saving though nothing changed
    EXPECT_TRUE(std::filesystem::exists(settingsFile));
    Back(); // the warning
    game->Step(20);
    EXPECT_FALSE(Shown(menu->quitWarningAnim));
    EXPECT_TRUE(menu->IsPaused());
    Back(); // resumes
    EXPECT_FALSE(menu->IsPaused());
}

TEST_F(InGameTest, SettingsChangeMidRunAndAHandToggleSwitchedOffStillPlacesTheRemovalButton) {
    Pause();
    game->Tap(GameNames::kPauseSettingsButton);
    game->Step(20);
    ASSERT_TRUE(Shown(menu->settingsPanelAnim));
    game->Tap(GameNames::kLeftHandToggle);
    EXPECT_FALSE(SettingsManager::instance->rightHanded);
    EXPECT_TRUE(run->removeTrackLButton->GetObject().ActiveSelf());
    EXPECT_FALSE(run->removeTrackRButton->GetObject().ActiveSelf());
    // The stored flag changed behind the panel's back: a toggle switched off still re-places.
    SettingsManager::instance->rightHanded = true;
    menu->lHandToggle->SetIsOn(false);
    EXPECT_TRUE(run->removeTrackRButton->GetObject().ActiveSelf());

    game->Tap(menu->soundToggle->GetObject().Name());
    EXPECT_FALSE(SettingsManager::instance->soundEnabled);
    game->Tap(menu->vibrationToggle->GetObject().Name());
    EXPECT_FALSE(SettingsManager::instance->vibrationEnabled);
    game->Tap(menu->ballSelection[2].Get());
    EXPECT_EQ(game->store->GetString("BallColour"), "3");
    game->Tap(GameNames::kInGameSettingsClose);
    std::ifstream saved(folder.path / "settings.json");
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(std::regex_search(text, std::regex("\"SoundEnabled\"\\s*:\\s*0")))
        << "saved on close: " << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\"VibrationEnabled\"\\s*:\\s*0"))) << text;
}

TEST_F(InGameTest, BackPausesInPlayAndLosingThePlayerPausesWithoutResumingByItself) {
    Back();
    EXPECT_TRUE(menu->IsPaused());
    Back();
    EXPECT_FALSE(menu->IsPaused());
    game->input->Interrupted();
    game->Step();
    EXPECT_TRUE(menu->IsPaused());
    game->Step(300);
    EXPECT_TRUE(menu->IsPaused()) << "coming back shows the pause panel";
    EXPECT_TRUE(Shown(menu->pausePanelAnim));
}

// The camera read the window's shape on its first frame only, so a resized window stretched the ball.
TEST_F(InGameTest, TheCameraFollowsTheWindowsShapeAtEveryResize) {
    Camera* camera = game->engine.GetSystem<RenderWorld>()->MainCamera();
    ASSERT_NE(camera, nullptr);
    Screen* screen = game->engine.GetSystem<Screen>();
    auto shape = [&] {
        const Matrix& p = camera->GetProjection();
        return p(1, 1) / p(0, 0); // width over height of what the camera shows
    };
    for (auto [w, h] : {std::pair{1920, 1080}, {540, 960}, {1000, 1000}}) {
        screen->Resize(w, h);
        game->Step();
        EXPECT_NEAR(shape(), float(w) / float(h), 1e-4) << w << "x" << h;
    }
    screen->Resize(0, 0); // a minimised window
    game->Step();
    EXPECT_NEAR(shape(), 1.0f, 1e-4) << "keeps the last real shape";
}

} // namespace
