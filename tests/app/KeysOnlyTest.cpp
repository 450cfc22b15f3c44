#include "harness/WholeRun.h"
#include "platform/services/LocalGameServices.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "rules/GameEvents.h"
#include "rules/GameNames.h"
#include "screens/UI_InGame.h"
#include "screens/UI_MainMenu.h"
#include "services/LeaderboardScreen.h"
#include "services/ProfilePrompt.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace zintor;
using namespace zintor::test;

namespace {

// Long enough for a panel's slide and fade (0.3 s).
constexpr int kPanelFrames = 30;

/// A player with a keyboard and no mouse: arrow keys, Space or Enter, Escape.
struct KeysPlayer {
    WholeRun& run;

    const Selectable* Focused() const { return run.engine.GetSystem<UISystem>()->FocusedControl(); }
    std::string FocusName() const { return Focused() ? Focused()->GetObject().Name() : std::string("none"); }
    void Arrow(Input::Direction direction = Input::Direction::Down) {
        run.input->DirectionPressed(direction);
        run.Play(1);
    }
    /// Space or Enter, then the frames for what it opens or closes.
    void Press(int frames = kPanelFrames) {
        run.input->TapKeyPressed();
        run.Play(uint64_t(frames));
    }
    void Back(int frames = kPanelFrames) {
        run.input->BackPressed();
        run.Play(uint64_t(frames));
    }
    /// Moves the focus down through the controls until it is on the named one (or on control);
    /// false when a whole round of presses never reaches it.
    bool FocusOn(const std::string& name, const Selectable* control = nullptr) {
        for (int i = 0; i < 40; ++i) {
            if (control ? Focused() == control : FocusName() == name) {
                return true;
            }
            Arrow();
        }
        return false;
    }
    /// Stops the sliding segment with the key, offset from the middle of its slide; false when none
    /// comes to place within 10 s.
    bool PlaceWithKey(float offset) {
        int shownBefore = run.Count<GameEvents::EndPanelShown>();
        for (int frame = 0; frame < 60 * 10; ++frame) {
            PathMovement* s = run.Sliding();
            if (s) {
                float dx = s->tubeObj->GetTransform().Position().x -
                           s->prevTrack->spawnPoint->GetTransform().Position().x;
                if (std::fabs(dx - offset) <= s->speed * run.engine.GetTime().FrameTime() * 0.5f + 1e-4f) {
                    run.input->TapKeyPressed();
                    run.Play(1);
                    return true;
                }
            }
            run.Play(1);
            if (run.Count<GameEvents::EndPanelShown>() > shownBefore) {
                return false;
            }
        }
        return false;
    }
    bool Shown(const Ref<AnimationController>& anim) const {
        return anim && anim->CurrentStateName() == GameNames::kShownState;
    }
};

// The whole game with keys alone: the main menu and its panels, signing in with a typed name, the
// leaderboard, a run placed with the key, the pause menu with its settings and its quit question, the
// end panel's continue and its way back to the menu.
TEST(KeysOnly, EveryScreenOfTheGameIsPlayedByKeysAlone) {
    WholeRun run(3);
    KeysPlayer keys{run};
    // A window's game asks for the name; a headless one has nobody to ask, so the test wires the prompt.
    auto* prompt = run.engine.AddSystem(std::make_unique<ProfilePrompt>(run.engine));
    run.engine.GetSystem<LocalGameServices>()->SetNamePrompt(
        [prompt](std::function<void(std::optional<std::string>)> reply) { prompt->Ask(std::move(reply)); });
    ASSERT_TRUE(run.PlayUntilScene("MainMenu"));
    run.Play(40); // the transition's cover fades away
    EXPECT_EQ(keys.FocusName(), GameNames::kPlayButton) << "the menu's focus starts on PLAY";
    auto* menu = run.engine.FindObject("UI_MainMenu")->GetComponent<UI_MainMenu>();

    // Settings: a switch and a colour by keys, then back to the menu where the focus was.
    ASSERT_TRUE(keys.FocusOn("SettingsButton"));
    keys.Press();
    EXPECT_TRUE(keys.Shown(menu->settingsPanelAnim));
    ASSERT_NE(keys.Focused(), nullptr) << "the panel the player opened has the focus";
    bool musicWasOn = menu->musicToggle->IsOn();
    ASSERT_TRUE(keys.FocusOn("", menu->musicToggle.Get()));
    keys.Press(2);
    EXPECT_NE(menu->musicToggle->IsOn(), musicWasOn);
    ASSERT_TRUE(keys.FocusOn("", menu->ballSelection[2]->GetComponent<Selectable>()));
    keys.Press(2);
    EXPECT_EQ(run.store->GetString(GameNames::kBallColourKey, ""), "3") << "the third ball colour";
    keys.Back();
    EXPECT_FALSE(keys.Shown(menu->settingsPanelAnim));
    EXPECT_EQ(keys.FocusName(), "SettingsButton") << "the focus comes back to what opened the panel";

    for (const char* opener : {"HowToPlayButton", "CreditsButton"}) {
        SCOPED_TRACE(opener);
        ASSERT_TRUE(keys.FocusOn(opener));
        keys.Press();
        AnimationController* open =
            (std::string(opener) == "HowToPlayButton" ? menu->howToPlayPanelAnim : menu->creditsPanelAnim)
                .Get();
        EXPECT_EQ(open->CurrentStateName(), GameNames::kShownState);
        ASSERT_TRUE(keys.FocusOn(open->GetObject().Name() + " Body Close"));
        keys.Press();
        EXPECT_NE(open->CurrentStateName(), GameNames::kShownState);
    }

    // The name prompt: typed, confirmed with Enter; then the leaderboard, closed with its button.
    ASSERT_TRUE(keys.FocusOn("SignInButton"));
    keys.Press();
    ASSERT_NE(prompt->Panel(), nullptr);
    EXPECT_EQ(keys.FocusName(), "ProfileOk");
    run.input->TextTyped("Kai");
    run.input->EditKeyPressed(Input::EditKey::Enter);
    run.Play(kPanelFrames);
    EXPECT_EQ(prompt->Panel(), nullptr) << "the name was taken";
    ASSERT_TRUE(keys.FocusOn("LeaderboardsButton"));
    keys.Press();
    auto* board = run.engine.GetSystem<LeaderboardScreen>();
    ASSERT_NE(board->Panel(), nullptr);
    keys.Press(); // its one control, in focus as it opens
    EXPECT_EQ(board->Panel(), nullptr);

    // A run: segments placed with the key.
    ASSERT_TRUE(keys.FocusOn(GameNames::kPlayButton));
    keys.Press(1);
    ASSERT_TRUE(run.PlayUntilScene("Game"));
    run.Play(40);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(keys.PlaceWithKey(0));
    }
    EXPECT_EQ(run.Count<GameEvents::Placed>(), 3);
    EXPECT_EQ(keys.Focused(), nullptr) << "nothing of the HUD takes the focus in play";

    // The pause menu, its settings, and its quit question, which takes no focus until an arrow key.
    auto* inGame = run.engine.FindObject("UI_InGame")->GetComponent<UI_InGame>();
    keys.Back();
    ASSERT_TRUE(inGame->IsPaused());
    EXPECT_EQ(keys.FocusName(), GameNames::kResumeButton) << "the pause panel's focus starts on RESUME";
    ASSERT_TRUE(keys.FocusOn(GameNames::kPauseSettingsButton));
    keys.Press();
    EXPECT_TRUE(keys.Shown(inGame->settingsPanelAnim));
    bool soundWasOn = inGame->soundToggle->IsOn();
    ASSERT_TRUE(keys.FocusOn("", inGame->soundToggle.Get()));
    keys.Press(2);
    EXPECT_NE(inGame->soundToggle->IsOn(), soundWasOn);
    keys.Back();
    EXPECT_EQ(keys.FocusName(), GameNames::kPauseSettingsButton);
    ASSERT_TRUE(keys.FocusOn(GameNames::kQuitButton));
    keys.Press();
    EXPECT_TRUE(keys.Shown(inGame->quitWarningAnim));
    EXPECT_EQ(keys.Focused(), nullptr) << "the quit question takes no focus by itself";
    keys.Press(2);
    EXPECT_EQ(run.engine.ActiveSceneName(), "Game") << "Space presses nothing on it";
    ASSERT_TRUE(keys.FocusOn(GameNames::kQuitCancelButton));
    keys.Press();
    EXPECT_FALSE(keys.Shown(inGame->quitWarningAnim));
    EXPECT_EQ(keys.FocusName(), GameNames::kQuitButton);
    ASSERT_TRUE(keys.FocusOn(GameNames::kResumeButton));
    keys.Press(2);
    EXPECT_FALSE(inGame->IsPaused());

    // The end panel: no focus until an arrow key; CONTINUE, then MENU.
    for (int i = 0; i < 40 && run.Count<GameEvents::EndPanelShown>() == 0; ++i) {
        keys.PlaceWithKey(0.6f);
    }
    ASSERT_EQ(run.Count<GameEvents::EndPanelShown>(), 1);
    run.Play(60);
    EXPECT_EQ(keys.Focused(), nullptr);
    keys.Arrow();
    ASSERT_TRUE(keys.FocusOn(GameNames::kContinueButton));
    keys.Press(60);
    EXPECT_EQ(run.Count<GameEvents::Continued>(), 1);
    for (int i = 0; i < 40 && run.Count<GameEvents::EndPanelShown>() == 1; ++i) {
        keys.PlaceWithKey(0.6f);
    }
    ASSERT_EQ(run.Count<GameEvents::EndPanelShown>(), 2);
    run.Play(60);
    keys.Arrow();
    ASSERT_TRUE(keys.FocusOn(GameNames::kEndMenuButton));
    keys.Press(1);
    ASSERT_TRUE(run.PlayUntilScene("MainMenu"));
    run.Play(40);
    EXPECT_EQ(keys.FocusName(), GameNames::kPlayButton) << "back on the menu, on PLAY";
}

} // namespace
