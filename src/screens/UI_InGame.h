#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "screens/SettingsChoices.h"

#include <vector>

namespace zintor {

class AnimationController;
class CanvasGroup;
class Image;
class Toggle;

/// The menus inside a run: the pause panel with its quit warning, the settings panel (music, sound,
/// hand, ball and track colours, as in the main menu), restart and quit.
///
/// Pausing freezes the run at once (the time-scale target and the time scale itself to 0, the music
/// silent where it stands) and remembers the time-scale and pitch targets in force, which resuming
/// restores at once: a pause in a slow-down resumes the slow-down. A pause while paused, or while the
/// run is over, is ignored; the pause button is hidden while the run is over. Restart and quit leave
/// the run frozen behind the scene transition; the next scene starts the clock again.
///
/// Back (Escape, Android back, a gamepad's B or Start) closes the settings panel, then the quit
/// warning, then resumes; in play it pauses; on the end panel it means MENU. It never quits the game:
/// leaving a run goes through the quit question. A panel of another part of the game open over these
/// (a share, a dialog) takes back itself. Losing the player (focus, minimise, background) pauses a
/// run in play; coming back shows the pause panel and never resumes by itself.
class UI_InGame : public Component {
public:
    Ref<AnimationController> pausePanelAnim;
    /// The quit warning over the pause panel: "ShowWarning" and "HideWarning".
    Ref<AnimationController> quitWarningAnim;
    Ref<AnimationController> settingsPanelAnim;
    Ref<Toggle> musicToggle;
    Ref<Toggle> soundToggle;
    Ref<Toggle> vibrationToggle;
    Ref<Toggle> lHandToggle;
    Ref<Toggle> rHandToggle;
    std::vector<Ref<SceneObject>> ballSelection;
    std::vector<Ref<SceneObject>> pathSelection;
    /// Every setting's controls on the settings panel, one per row of the settings table; the toggles
    /// and swatch rows above are among them.
    SettingsChoices::Controls settingControls;
    /// The HUD's pause button.
    Ref<SceneObject> pauseButton;

    void RestartScene();
    /// true pauses, false resumes (not while the settings panel is open).
    void PausePanel(bool showPanel);
    /// true confirms leaving for the menu; false dismisses the warning (not while settings are open).
    void PauseWarningPanel(bool value);
    /// Opening stops resuming until it closes; closing saves the stored settings.
    void SettingsPanel(bool showPanel);
    /// true shows the quit warning; false leaves for the menu at once.
    void QuitPressed(bool showWarning);
    void MusicToggle(Toggle& changed);
    void SoundToggle(Toggle& changed);
    void VibrationToggle(Toggle& changed);
    /// Either way the run controller places the removal button for the hand again.
    void HandToggle(Toggle& changed);
    void BallColourPressed(Image* img);
    void PathColourPressed(Image* img);
    /// A setting's toggle changed or its swatch was pressed (the handlers above forward here).
    void SettingToggle(Toggle& changed);
    void SwatchPressed(Image* img);

    bool IsPaused() const { return paused; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void HandleBack();
    /// Whether panel is one of the run's own (pause, quit question, settings, end panel).
    bool OwnsPanel(const CanvasGroup* panel) const;
    void Leave(const char* scene);
    static bool IsShown(const Ref<AnimationController>& anim);

    bool canResume = true;
    bool paused = false;
    /// The targets in force when the run was paused, restored on resume.
    float musicPitch = 1;
    float pausedTimescale = 1;
};

} // namespace zintor
