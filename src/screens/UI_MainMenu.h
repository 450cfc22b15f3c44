#pragma once

#include "GameConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "screens/SettingsChoices.h"
#include "settings/Languages.h"

#include <string>
#include <vector>

namespace zintor {

class Dialogs;
class OnlineGameServices;

class AnimationController;
class Image;
class Log;
class Toggle;

/// The main menu's controller: play, the settings panel (music, sound, hand, ball and track colours,
/// language), how-to-play, credits with their links, and the data-privacy page. Every choice is written
/// into the settings store and the stored settings at once and takes effect at once; closing the
/// settings panel saves. Back closes the open panel, or quits when none is open.
class UI_MainMenu : public Component {
public:
    Ref<AnimationController> settingsPanelAnim;
    Ref<AnimationController> howToPlayPanelAnim;
    Ref<AnimationController> creditsPanelAnim;
    Ref<Toggle> languageEnglishToggle;
    Ref<Toggle> languagePolishToggle;
    /// The languages offered, and the choice of each (in the same order).
    LanguageTable languages = Languages::kShipped;
    std::vector<Ref<Toggle>> languageToggles;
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
    /// The author's website, a fixed address of the build.
    std::string websiteUrl = build::kWebsiteUrl;

    void PlayPressed();
    void SettingsPressed();
    void SettingsClosedPressed();
    void HowToPlayPressed(bool showPanel);
    void CreditsPressed(bool showPanel);
    void CreditsWebsitePressed();
    void Weblink(const std::string& url);
    void LanguageEnglishToggle(bool enabled);
    void LanguagePolishToggle(bool enabled);
    /// A language's choice changed: switched on, it chooses its row's language.
    void LanguageToggle(Toggle& changed);
    void MusicToggle(Toggle& changed);
    void SoundToggle(Toggle& changed);
    void VibrationToggle(Toggle& changed);
    void HandToggle(Toggle& changed);
    void BallColourPressed(Image* img);
    void PathColourPressed(Image* img);
    /// A setting's toggle changed or its swatch was pressed (the handlers above forward here).
    void SettingToggle(Toggle& changed);
    void SwatchPressed(Image* img);
    /// Online, first a dialog of what the server keeps, with a button that deletes it there; then (or
    /// else) the data-privacy page.
    void OpenDPOptOut();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void OpenPrivacyPage();
    static void DeleteOnlineData(OnlineGameServices& online, Dialogs& dialogs);
    void OnURLReceived(const std::string& url);
    static void OnFailure(Log& log, const std::string& reason);
    void ChangeLanguage(bool enabled, const char* languageFile);
    void OpenUrl(const std::string& url);
    /// The panel that is shown (or showing), if any.
    AnimationController* OpenPanel() const;
    void ClosePanel(AnimationController& panel);
};

} // namespace zintor
