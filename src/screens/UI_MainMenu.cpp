/*
 * Runs the menu outside a run: its handlers fire animation triggers on the panels, pass setting
 * changes to SettingsChoices and change scenes through SceneTransition. No flag here records which
 * panel is open; back handling asks each panel's animation state. Settings that change in place
 * end in SettingToggle or SwatchPressed, while a language change goes its own way through
 * ChangeLanguage, which stores the choice and leaves the scene. Links and the privacy page all end
 * in OpenUrl. Systems, services and managers are looked up at each use, and where one is missing
 * the action is skipped or, for the privacy page, logged.
 */
#include "screens/UI_MainMenu.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/services/DataPrivacyService.h"
#include "platform/services/Dialogs.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "rules/GameNames.h"
#include "screens/SceneTransition.h"
#include "screens/SettingsChoices.h"
#include "settings/LocalizationManager.h"
#include "settings/SettingsManager.h"

namespace zintor {

namespace {
void Trigger(const Ref<AnimationController>& anim, const char* trigger) {
    if (anim) {
        anim->SetTrigger(trigger);
    }
}

// Without a scene loader the request is dropped, so code after a call can't assume the scene is
// being left.
void LoadScene(const char* scene) {
    if (SceneTransition* loader = SceneTransition::instance.Get()) {
        loader->LoadScene(scene);
    }
}
} // namespace

void UI_MainMenu::OnFirstFrame() {
    if (const SettingsManager* settings = SettingsManager::instance.Get()) {
        // Without notifying: setting them up must never change the language.
        for (size_t i = 0; i < languages.size() && i < languageToggles.size(); ++i) {
            // Toggles and languages are paired by index, and the loop ends with the shorter list,
            // so a language without a toggle is simply not shown.
            if (settings->languageSet == languages[i].file && languageToggles[i]) {
                languageToggles[i]->SetIsOnWithoutNotify(true);
                break;
            }
        }
    }
    SettingsChoices::ShowStoredSettings(GetEngine(), settingControls);
}

void UI_MainMenu::OnFrame() {
    Input* input = GetEngine().GetSystem<Input>();
    if (!input || !input->BackPressedThisFrame()) {
        return;
    }
    // A panel of another part of the game over the menu's own (the leaderboard, a dialog) closes itself.
    const UISystem* ui = GetEngine().GetSystem<UISystem>();
    const CanvasGroup* top = ui ? ui->TopmostPanel() : nullptr;
    AnimationController* open = OpenPanel();
    // The press is ours only when nothing lies on top or the topmost panel is the menu's own open
    // one. With a dialog over the settings panel, top is the dialog's group, the two differ, and
    // the press stays untaken.
    if (top && (!open || open->GetObject().GetComponent<CanvasGroup>() != top)) {
        return;
    }
    if (open) {
        // Taken so that the same press doesn't also reach the game and quit it.
        input->TakeBackPress();
        ClosePanel(*open);
    }
    // With no panel open the press is left to the game, which quits on it.
}

// Returns the first panel whose animation is in the shown state, asking settings, then
// how-to-play, then credits; unset references are skipped.
AnimationController* UI_MainMenu::OpenPanel() const {
    for (const Ref<AnimationController>* panel :
         {&settingsPanelAnim, &howToPlayPanelAnim, &creditsPanelAnim}) {
        if (AnimationController* anim = panel->Get();
            anim && anim->CurrentStateName() == GameNames::kShownState) {
            return anim;
        }
    }
    return nullptr;
}

void UI_MainMenu::ClosePanel(AnimationController& panel) {
    // Settings close through their own handler because that one also saves; the bare trigger would
    // hide the panel and skip the save.
    if (&panel == settingsPanelAnim.Get()) {
        SettingsClosedPressed();
    } else {
        panel.SetTrigger(GameNames::kHidePanel);
    }
}

void UI_MainMenu::PlayPressed() {
    // A phone's browser shows the page with its bars until asked, and only within a touch's moment.
    if (Screen* screen = GetEngine().GetSystem<Screen>()) {
        screen->AskForFullscreen();
    }
    LoadScene(GameNames::kGameScene);
}

void UI_MainMenu::SettingsPressed() {
    Trigger(settingsPanelAnim, GameNames::kShowPanel);
}

void UI_MainMenu::SettingsClosedPressed() {
    Trigger(settingsPanelAnim, GameNames::kHidePanel);
    SettingsChoices::Save(GetEngine(), settingControls);
}

void UI_MainMenu::HowToPlayPressed(bool showPanel) {
    Trigger(howToPlayPanelAnim, showPanel ? GameNames::kShowPanel : GameNames::kHidePanel);
}

void UI_MainMenu::CreditsPressed(bool showPanel) {
    Trigger(creditsPanelAnim, showPanel ? GameNames::kShowPanel : GameNames::kHidePanel);
}

void UI_MainMenu::CreditsWebsitePressed() {
    OpenUrl(websiteUrl);
}

void UI_MainMenu::Weblink(const std::string& url) {
    OpenUrl(url);
}

// An address is dropped without a word when the platform offers no opener.
void UI_MainMenu::OpenUrl(const std::string& url) {
    if (UrlOpener* opener = GetEngine().GetService<UrlOpener>()) {
        opener->Open(url);
    }
}

void UI_MainMenu::LanguageEnglishToggle(bool enabled) {
    ChangeLanguage(enabled, GameNames::kEnglishFile);
}

void UI_MainMenu::LanguagePolishToggle(bool enabled) {
    ChangeLanguage(enabled, GameNames::kPolishFile);
}

// The toggle is recognised by its address, and its index picks the language. One that was switched
// off arrives with enabled false, which ChangeLanguage ignores.
void UI_MainMenu::LanguageToggle(Toggle& changed) {
    for (size_t i = 0; i < languages.size() && i < languageToggles.size(); ++i) {
        if (languageToggles[i].Get() == &changed) {
            ChangeLanguage(changed.IsOn(), languages[i].file);
        }
    }
}

void UI_MainMenu::ChangeLanguage(bool enabled, const char* languageFile) {
    SettingsManager* settings = SettingsManager::instance.Get();
    // Picking one language switches another toggle off, and that call ends here, as does picking
    // the language already in force. So the menu reloads once for each real change.
    if (!enabled || !settings || settings->languageSet == languageFile) {
        return;
    }
    settings->languageSet = languageFile;
    // Saved here and not left to the panel's closing, since the scene change below doesn't pass
    // through SettingsClosedPressed.
    if (KeyValueStore* store = GetEngine().GetService<KeyValueStore>()) {
        store->SetString(GameNames::kLanguageSetKey, languageFile);
        store->Save();
    }
    // The row shows one choice while the menu reloads in the new language.
    for (size_t i = 0; i < languages.size() && i < languageToggles.size(); ++i) {
        // The std::string makes this compare the texts; two character pointers would compare
        // addresses.
        if (languageToggles[i] && languageFile != std::string(languages[i].file)) {
            languageToggles[i]->SetIsOnWithoutNotify(false);
        }
    }
    // Comes last, so whatever loads the texts next already finds the new language in the settings.
    LoadScene(GameNames::kPreMenuScene);
}

void UI_MainMenu::MusicToggle(Toggle& changed) {
    SettingToggle(changed);
}

void UI_MainMenu::SoundToggle(Toggle& changed) {
    SettingToggle(changed);
}

void UI_MainMenu::VibrationToggle(Toggle& changed) {
    SettingToggle(changed);
}

void UI_MainMenu::HandToggle(Toggle& changed) {
    SettingToggle(changed);
}

void UI_MainMenu::BallColourPressed(Image* img) {
    SwatchPressed(img);
}

void UI_MainMenu::PathColourPressed(Image* img) {
    SwatchPressed(img);
}

void UI_MainMenu::SettingToggle(Toggle& changed) {
    SettingsChoices::ToggleChanged(GetEngine(), settingControls, changed);
}

void UI_MainMenu::SwatchPressed(Image* img) {
    if (img) {
        SettingsChoices::SwatchPressed(GetEngine(), settingControls, *img);
    }
}

void UI_MainMenu::OpenDPOptOut() {
    // A player the game's server knows is told first what it keeps, and may delete it there and then.
    OnlineGameServices* online = GetEngine().GetSystem<OnlineGameServices>();
    Dialogs* dialogs = GetEngine().GetSystem<Dialogs>();
    // All three are needed for the dialog; without a server player, or without either system, the
    // page opens directly.
    if (online && online->HasServerPlayer() && dialogs) {
        auto text = [](const char* key) { return LocalizationManager::Localize(key); };
        // The dialog's button may be pressed after this menu is gone, so it holds a Ref and asks
        // it for the menu again instead of capturing this.
        Ref<UI_MainMenu> menu(this);
        // From here the page opens only through the dialog's middle button; the last button
        // carries no action of its own.
        dialogs->Show(
            {text("privacy.title"),
             text("privacy.kept"),
             {{text("privacy.delete"), [online, dialogs, text] { DeleteOnlineData(*online, *dialogs); }},
              {text("privacy.page"),
               [menu] {
                   if (UI_MainMenu* m = menu.Get()) {
                       m->OpenPrivacyPage();
                   }
               }},
              {text("panel.close"), nullptr}}});
        return;
    }
    OpenPrivacyPage();
}

// Static, so the deletion and its answer need no living menu. The result arrives in the callback,
// which shows a second dialog titled for success or for a server that wasn't reached.
void UI_MainMenu::DeleteOnlineData(OnlineGameServices& online, Dialogs& dialogs) {
    online.DeleteServerProfile([&dialogs](bool deleted) {
        auto text = [](const char* key) { return LocalizationManager::Localize(key); };
        dialogs.Show({text(deleted ? "privacy.deleted" : "privacy.unreachable"),
                      "",
                      {{text("panel.close"), nullptr}}});
    });
}

void UI_MainMenu::OpenPrivacyPage() {
    DataPrivacyService* privacy = GetEngine().GetSystem<DataPrivacyService>();
    if (!privacy) {
        OnFailure(GetEngine().GetLog(), "the game has no analytics service");
        return;
    }
    // The failure callback gets only the log, so it doesn't touch the menu; the success callback
    // needs the menu to open the address.
    Log* log = &GetEngine().GetLog();
    privacy->FetchPrivacyUrl(
        *this, [this](const std::string& url) { OnURLReceived(url); },
        [log](const std::string& reason) { OnFailure(*log, reason); });
}

void UI_MainMenu::OnURLReceived(const std::string& url) {
    OpenUrl(url);
}

// A failure shows only in the log; the player sees no message. It is also called directly when
// there is no privacy service to ask.
void UI_MainMenu::OnFailure(Log& log, const std::string& reason) {
    log.Warning("Failed to get data privacy page URL: " + reason);
}

} // namespace zintor
