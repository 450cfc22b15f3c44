#include "screens/UI_InGame.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "presentation/MusicManager.h"
#include "rules/GameNames.h"
#include "run/GameManager.h"
#include "run/ScoreManager.h"
#include "screens/SceneTransition.h"
#include "screens/SettingsChoices.h"

namespace zintor {

namespace {
void Trigger(const Ref<AnimationController>& anim, const char* trigger) {
    if (anim) {
        anim->SetTrigger(trigger);
    }
}

// With no GameManager in the scene the run counts as not over, so pausing still works.
bool RunIsOver() {
    return GameManager::instance && GameManager::instance->GameEnded();
}
} // namespace

// Asks the animation controller for its state instead of keeping a flag, so HandleBack follows
// what the panel is really doing. A panel that is not assigned counts as hidden.
bool UI_InGame::IsShown(const Ref<AnimationController>& anim) {
    return anim && anim->CurrentStateName() == GameNames::kShownState;
}

void UI_InGame::OnFirstFrame() {
    SettingsChoices::ShowStoredSettings(GetEngine(), settingControls);
}

void UI_InGame::OnFrame() {
    // Pausing on the end panel or in the end view would resume play behind it.
    if (pauseButton) {
        pauseButton->SetActive(!RunIsOver());
    }
    Input* input = GetEngine().GetSystem<Input>();
    if (!input) {
        return;
    }
    if (input->InterruptedThisFrame() && !paused && !RunIsOver()) {
        PausePanel(true);
    }
    if (input->BackPressedThisFrame()) {
        HandleBack();
    }
}

bool UI_InGame::OwnsPanel(const CanvasGroup* panel) const {
    GameManager* run = GameManager::instance.Get();
    for (const AnimationController* anim : {settingsPanelAnim.Get(), quitWarningAnim.Get(),
                                            pausePanelAnim.Get(), run ? run->gameOverAnim.Get() : nullptr}) {
        if (anim && anim->GetObject().GetComponent<CanvasGroup>() == panel) {
            return true;
        }
    }
    return false;
}

void UI_InGame::HandleBack() {
    Input* input = GetEngine().GetSystem<Input>();
    // A panel of another part of the game lies over the run's (a share, a dialog): it closes itself.
    const UISystem* ui = GetEngine().GetSystem<UISystem>();
    if (const CanvasGroup* top = ui ? ui->TopmostPanel() : nullptr; top && !OwnsPanel(top)) {
        return;
    }
    if (IsShown(settingsPanelAnim)) {
        input->TakeBackPress();
        SettingsPanel(false);
    } else if (IsShown(quitWarningAnim)) {
        input->TakeBackPress();
        PauseWarningPanel(false);
    } else if (paused) {
        input->TakeBackPress();
        PausePanel(false);
    } else if (!RunIsOver()) {
        input->TakeBackPress();
        PausePanel(true);
    } else {
        // A run never quits the game on back. On the end panel it means MENU, once the panel takes
        // presses (a player's key meant for the run presses nothing); in the end view it does nothing.
        input->TakeBackPress();
        AnimationController* end =
            GameManager::instance ? GameManager::instance->gameOverAnim.Get() : nullptr;
        const CanvasGroup* panel = end ? end->GetObject().GetComponent<CanvasGroup>() : nullptr;
        SceneTransition* loader = SceneTransition::instance.Get();
        if (loader && end && IsShown(GameManager::instance->gameOverAnim) && panel && panel->TakesPresses()) {
            loader->ReturnToMenu(); // as the panel's MENU does
        }
    }
}

void UI_InGame::PausePanel(bool showPanel) {
    GameManager* run = GameManager::instance.Get();
    MusicManager* music = MusicManager::instance.Get();
    Time& time = GetEngine().GetTime();
    if (showPanel) {
        // A second pause would store the zeros written by the first one as the values to restore,
        // and resuming would then leave the run frozen.
        if (paused || RunIsOver()) {
            return;
        }
        paused = true;
        // The targets, not the eased values: they are what the run was heading for.
        if (music) {
            musicPitch = music->setPitch;
            music->setPitch = 0;
            // No physics step eases the pitch while the clock stands: silent at once, holding its place.
            if (music->audioSrc) {
                music->audioSrc->SetPitch(0);
            }
        }
        if (run) {
            // For example, a run heading for 0.5 stores 0.5 here and gets a target of 0; resuming
            // writes 0.5 to both the target and the clock.
            pausedTimescale = run->setTimescale;
            run->setTimescale = 0;
        }
        time.SetScale(0);
        Trigger(pausePanelAnim, GameNames::kShowPanel);
        return;
    }
    // A resume without a pause would overwrite the live targets with old stored values.
    if (!canResume || !paused) {
        return;
    }
    paused = false;
    // The warning may still be open over the pause panel, so it is sent away too.
    Trigger(quitWarningAnim, GameNames::kHideWarning);
    Trigger(pausePanelAnim, GameNames::kHidePanel);
    if (run) {
        run->setTimescale = pausedTimescale;
    }
    time.SetScale(pausedTimescale);
    if (music) {
        // Just the target comes back. The source was set to 0 and rises again with the physics
        // steps, which run once the clock does.
        music->setPitch = musicPitch;
    }
}

void UI_InGame::SettingsPanel(bool showPanel) {
    if (showPanel) {
        canResume = false;
        Trigger(settingsPanelAnim, GameNames::kShowPanel);
        return;
    }
    canResume = true;
    Trigger(settingsPanelAnim, GameNames::kHidePanel);
    SettingsChoices::Save(GetEngine(), settingControls);
}

void UI_InGame::QuitPressed(bool showWarning) {
    if (showWarning) {
        Trigger(quitWarningAnim, GameNames::kShowWarning);
        return;
    }
    if (ScoreManager::instance) {
        ScoreManager::instance->score = 0;
    }
    Leave(GameNames::kMainMenuScene);
}

// The flag reads the other way round from QuitPressed: here true leaves, there false does.
void UI_InGame::PauseWarningPanel(bool value) {
    if (value) {
        Leave(GameNames::kMainMenuScene);
    } else if (canResume) {
        Trigger(quitWarningAnim, GameNames::kHideWarning);
    }
}

void UI_InGame::RestartScene() {
    if (ScoreManager::instance) {
        ScoreManager::instance->score = 0;
    }
    // Loading the active scene by its own name starts it afresh.
    Leave(GetEngine().ActiveSceneName().c_str());
}

void UI_InGame::Leave(const char* scene) {
    // The clock stays where it is: a paused run must not play on, end and submit a score behind the
    // transition's cover. The loader starts the next scene's clock.
    if (SceneTransition* loader = SceneTransition::instance.Get()) {
        loader->LoadScene(scene);
    }
}

void UI_InGame::MusicToggle(Toggle& changed) {
    SettingToggle(changed);
}

void UI_InGame::SoundToggle(Toggle& changed) {
    SettingToggle(changed);
}

void UI_InGame::VibrationToggle(Toggle& changed) {
    SettingToggle(changed);
}

void UI_InGame::HandToggle(Toggle& changed) {
    // The hand's setting has the run controller place the removal button again, in every case.
    SettingToggle(changed);
}

void UI_InGame::BallColourPressed(Image* img) {
    SwatchPressed(img);
}

void UI_InGame::PathColourPressed(Image* img) {
    SwatchPressed(img);
}

void UI_InGame::SettingToggle(Toggle& changed) {
    SettingsChoices::ToggleChanged(GetEngine(), settingControls, changed);
}

void UI_InGame::SwatchPressed(Image* img) {
    if (img) {
        SettingsChoices::SwatchPressed(GetEngine(), settingControls, *img);
    }
}

} // namespace zintor
