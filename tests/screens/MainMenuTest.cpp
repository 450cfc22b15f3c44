// The main menu as a player uses it: the real scene, pressed with the mouse.
#include "GameConfig.h"
#include "harness/GameProcess.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/services/DataPrivacyService.h"
#include "platform/services/RecordingUrlOpener.h"
#include "platform/storage/FileSystem.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "presentation/MusicManager.h"
#include "screens/UI_MainMenu.h"
#include "settings/Languages.h"
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace zintor;
using namespace zintor::test;

namespace {

/// The game started and stepped into its main menu.
class MenuTest : public ::testing::Test {
protected:
    /// In a fresh data folder each time, unless kept: a second start finds what the first one saved.
    void Start(const std::function<void(KeyValueStore&)>& stored = {}, bool freshFolder = false) {
        // The old game must be gone before the next is built. Assigning alone would construct the
        // new one first, and two games would share static instances such as
        // SettingsManager::instance. The menu pointer goes first because it points into the old
        // game's scene.
        menu = nullptr;
        game.reset();
        // Replaced only after the game that was given its path has been destroyed.
        if (freshFolder) {
            folder = std::make_unique<ScratchFolder>();
        }
        game = std::make_unique<GameProcess>(folder->path, stored);
        ASSERT_TRUE(game->StepUntilScene("MainMenu"));
        menu = game->engine.FindComponent<UI_MainMenu>();
        ASSERT_NE(menu, nullptr);
    }
    /// The marker of each swatch of the row: its name when shown.
    static std::string Marked(const std::vector<Ref<SceneObject>>& row) {
        // One character for each swatch, so a comparison catches a wrong marker as well as two
        // markers at once: six swatches with the third chosen give "--3---", while a marker left
        // behind on the first would give "1-3---".
        std::string marked;
        for (const auto& swatch : row) {
            marked += swatch->GetTransform().Child(0)->GetObject().ActiveSelf() ? swatch->Name() : "-";
        }
        return marked;
    }
    // Taps the button and gives the panel 20 steps to slide in, so that the taps that follow land
    // on a settled panel. It returns void because the ASSERT macros need that.
    void Open(const Ref<AnimationController>& panel, const char* button) {
        game->Tap(button);
        game->Step(20);
        ASSERT_EQ(panel->CurrentStateName(), "Shown") << button;
    }
    // Built at each call, so it follows the folder when Start replaces it.
    std::filesystem::path SettingsFile() const { return folder->path / "settings.json"; }
    MusicManager& Music() const { return *MusicManager::instance; }
    // The volume the sound switch acts on. Music is silenced at its own source instead, which is
    // why the tests read the two separately.
    float Listener() const { return game->engine.GetSystem<AudioMixer>()->ListenerVolume(); }
    RecordingUrlOpener& Opener() const { return *game->engine.GetService<RecordingUrlOpener>(); }

    // Declared before the game, so it is destroyed after it: members go in reverse order.
    std::unique_ptr<ScratchFolder> folder = std::make_unique<ScratchFolder>();
    std::unique_ptr<GameProcess> game;
    // Not owned. It belongs to the loaded scene, so a test that reloads the menu must look it up
    // again.
    UI_MainMenu* menu = nullptr;
};

// Each case starts a game in a fresh folder with its own stored values, then compares the toggles,
// the markers and the audio with them before anything is pressed.
TEST_F(MenuTest, TheFirstFrameShowsTheStoredSettingsWithoutChangingTheLanguage) {
    struct Case {
        const char* what;
        std::function<void(KeyValueStore&)> stored;
        bool music, sound, right;
        const char *ballMarked, *pathMarked;
        bool english, polish;
        // Last and defaulted, so that only the case that switches vibration off has to name it.
        bool vibration = true;
    };
    // Colours are stored as the swatch's name, counted from 1: "3" marks the third swatch. Each
    // row has six, so "7" matches none and the path row shows no marker, while the ball row still
    // shows its default.
    const std::vector<Case> cases = {
        {"nothing stored", {}, true, true, true, "1-----", "1-----", true, false},
        {"all changed",
         [](KeyValueStore& s) {
             // A stored 0 means off. A missing key counts as on, as the first case shows.
             s.SetInt("MusicEnabled", 0);
             s.SetInt("SoundEnabled", 0);
             s.SetInt("VibrationEnabled", 0);
             s.SetInt("RightHanded", 0);
             s.SetString("BallColour", "3");
             s.SetString("PathColour", "6");
             s.SetString("LanguageSet", "pl_PL.json");
         },
         false, false, false, "--3---", "-----6", false, true, false},
        {"a colour no swatch bears", [](KeyValueStore& s) { s.SetString("PathColour", "7"); }, true, true,
         true, "1-----", "------", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.stored, true);
        EXPECT_EQ(menu->musicToggle->IsOn(), c.music);
        EXPECT_EQ(Music().audioSrc->IsPlaying(), c.music)
            << "the stored switch silences what the load started";
        EXPECT_EQ(Music().audioSrc->Volume(), c.music ? Music().maxVolume : 0.0f);
        EXPECT_EQ(menu->soundToggle->IsOn(), c.sound);
        EXPECT_EQ(Listener(), c.sound ? 1.0f : 0.0f);
        EXPECT_EQ(menu->vibrationToggle->IsOn(), c.vibration);
        EXPECT_EQ(SettingsManager::instance->vibrationEnabled, c.vibration);
        EXPECT_EQ(menu->rHandToggle->IsOn(), c.right);
        EXPECT_EQ(menu->lHandToggle->IsOn(), !c.right);
        EXPECT_EQ(Marked(menu->ballSelection), c.ballMarked);
        EXPECT_EQ(Marked(menu->pathSelection), c.pathMarked);
        EXPECT_EQ(menu->languageEnglishToggle->IsOn(), c.english);
        EXPECT_EQ(menu->languagePolishToggle->IsOn(), c.polish);
        // Leaves time for a reload to begin, had setting up the language toggles been taken for a
        // press.
        game->Step(60);
        EXPECT_EQ(game->engine.ActiveSceneName(), "MainMenu") << "no language change, no reload";
        // A language change also saves at once, so a file here would give one away even if the
        // scene looked right.
        EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "nothing saved";
    }
}

// Follows each choice through the settings object, the thing it affects and the key-value store,
// then checks that the file appears only on closing. A second start in the same folder shows that
// the choices last.
TEST_F(MenuTest, EverySettingTakesEffectAtOnceAndClosingThePanelSavesIt) {
    Start();
    Open(menu->settingsPanelAnim, "SettingsButton");
    SettingsManager& settings = *SettingsManager::instance;

    // Pressed twice, off and on again, so the restart below expects the music on while the sound
    // stays off.
    game->Tap(menu->musicToggle->GetObject().Name());
    EXPECT_FALSE(settings.musicEnabled);
    EXPECT_FALSE(Music().audioSrc->IsPlaying());
    EXPECT_EQ(game->store->GetInt("MusicEnabled"), 0);
    game->Tap(menu->musicToggle->GetObject().Name());
    EXPECT_TRUE(Music().audioSrc->IsPlaying());
    // Full volume is expected right after the press, with no steps allowed for a fade.
    EXPECT_EQ(Music().audioSrc->Volume(), Music().maxVolume);

    game->Tap(menu->soundToggle->GetObject().Name());
    EXPECT_FALSE(settings.soundEnabled);
    EXPECT_EQ(Listener(), 0.0f);
    EXPECT_TRUE(Music().audioSrc->IsPlaying()) << "the sound switch leaves the music alone";

    game->Tap(menu->vibrationToggle->GetObject().Name());
    EXPECT_FALSE(settings.vibrationEnabled);
    EXPECT_EQ(game->store->GetInt("VibrationEnabled"), 0);
    EXPECT_EQ(Listener(), 0.0f) << "vibration is its own switch";

    for (int press = 0; press < 2; ++press) { // pressing the chosen hand again changes nothing
        game->Tap("L Toggle");
        EXPECT_FALSE(settings.rightHanded);
        EXPECT_TRUE(menu->lHandToggle->IsOn());
        EXPECT_FALSE(menu->rHandToggle->IsOn());
        // The 9 is the fallback for a missing key, so the check passes only if a 0 was really
        // written.
        EXPECT_EQ(game->store->GetInt("RightHanded", 9), 0);
    }

    // This reference is read again after the second Start, so the content has to outlive a single
    // game.
    const GameContent& content = *GameProcess::Content();
    for (int press = 0; press < 2; ++press) { // an already chosen swatch writes the same again
        // The index counts from 0 and the stored name from 1: swatch 3 stores "4" and takes colour
        // 3 of the range.
        game->Tap(menu->ballSelection[3].Get());
        EXPECT_EQ(content.ballMat->GetColour("_BaseColor"), content.ballColourRange[3]);
        EXPECT_EQ(game->store->GetString("BallColour"), "4");
        EXPECT_EQ(Marked(menu->ballSelection), "---4--");
    }
    game->Tap(menu->pathSelection[1].Get());
    // A path colour goes to the emission of both tube materials, where a ball colour goes to the
    // base colour of one.
    EXPECT_EQ(content.tubeMat->GetColour("_EmissionColor"), content.pathColourRange[1]);
    EXPECT_EQ(content.tubeMat2->GetColour("_EmissionColor"), content.pathColourRange[1]);
    EXPECT_EQ(Marked(menu->pathSelection), "-2----");
    EXPECT_EQ(Marked(menu->ballSelection), "---4--") << "each row has its own marker";

    // The store already answers with the new values at this point; only the file waits for the
    // panel to close.
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "choices are written, not saved";
    game->Tap("SettingsPanel Body Close");
    // Checked before any further steps: the save does not wait for the panel to slide out.
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
    game->Step(30);
    EXPECT_NE(menu->settingsPanelAnim->CurrentStateName(), "Shown");

    // The next start of the game finds them all.
    Start();
    // Start was called without a fresh folder or stored values, so what shows here can only come
    // from the first game's save or the defaults.
    EXPECT_TRUE(menu->musicToggle->IsOn()) << "switched off and on again";
    EXPECT_FALSE(menu->soundToggle->IsOn());
    EXPECT_EQ(Listener(), 0.0f);
    EXPECT_FALSE(menu->vibrationToggle->IsOn());
    EXPECT_TRUE(menu->lHandToggle->IsOn());
    EXPECT_EQ(Marked(menu->ballSelection), "---4--");
    // Looked up through instance again, since the settings reference was bound during the first
    // game. The stored "4" has to resolve to the same colour the press applied.
    EXPECT_EQ(SettingsManager::instance->ballColour, content.ballColourRange[3]);
    EXPECT_EQ(Marked(menu->pathSelection), "-2----");
}

// The fixture gives each test a new folder and no setting is pressed, so the file can only come
// from the closing itself.
TEST_F(MenuTest, ClosingTheSettingsWithoutAChangeStillSaves) {
    Start();
    Open(menu->settingsPanelAnim, "SettingsButton");
    game->Tap("SettingsPanel Body Close");
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

// Pressing the language in use must do nothing. Pressing the other saves at once and reloads the
// menu by way of PreMenu.
TEST_F(MenuTest, TheLanguageTogglesActAsAPairAndAChangeReloadsTheMenuInTheNewLanguage) {
    Start();
    Open(menu->settingsPanelAnim, "SettingsButton");
    game->Tap("EnglishToggle"); // the language in use
    game->Step(60);
    EXPECT_EQ(game->engine.ActiveSceneName(), "MainMenu");
    EXPECT_TRUE(menu->languageEnglishToggle->IsOn()) << "pressing the chosen one leaves it on";
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "no save";

    game->Tap("PolishToggle");
    EXPECT_EQ(SettingsManager::instance->languageSet, "pl_PL.json");
    EXPECT_TRUE(std::filesystem::exists(SettingsFile())) << "saved at once";
    // An unreadable file becomes an empty text, in which the search finds nothing, so the check
    // fails instead of reading an empty optional.
    EXPECT_NE(FileSystem::ReadFile(SettingsFile()).value_or("").find("pl_PL.json"), std::string::npos);
    // PreMenu is awaited first because the old menu is also called MainMenu: waiting for that name
    // alone could be met before the reload had begun.
    ASSERT_TRUE(game->StepUntilScene("PreMenu"));
    ASSERT_TRUE(game->StepUntilScene("MainMenu"));
    // The earlier pointer belonged to the scene that was left.
    menu = game->engine.FindComponent<UI_MainMenu>();
    EXPECT_TRUE(menu->languagePolishToggle->IsOn());
    EXPECT_FALSE(menu->languageEnglishToggle->IsOn());
    // The label shows that the texts themselves changed, not just the toggles.
    EXPECT_EQ(game->engine.FindObject("PlayButton Label")->GetComponent<Text>()->GetText(), "GRAJ");
    EXPECT_EQ(SettingsManager::instance->languageSet, "pl_PL.json");
}

// Opens the three panels in turn within one game. For each it taps a menu button under the
// backdrop, then goes back once; only a further back with no panel open may quit.
TEST_F(MenuTest, AnOpenPanelTakesEveryTouchAndBackClosesItThenQuits) {
    Start();
    // The panels are held as pointers to members, so each is read from the menu when it is needed.
    struct Case {
        Ref<AnimationController> UI_MainMenu::*panel;
        const char* button;
        /// A button of the menu beside the panel's card, under the backdrop.
        const char* covered;
        // The panel that the covered button would open if the touch got through.
        Ref<AnimationController> UI_MainMenu::*coveredPanel;
    };
    for (Case c : {Case{&UI_MainMenu::settingsPanelAnim, "SettingsButton", "CreditsButton",
                        &UI_MainMenu::creditsPanelAnim},
                   Case{&UI_MainMenu::howToPlayPanelAnim, "HowToPlayButton", "SettingsButton",
                        &UI_MainMenu::settingsPanelAnim},
                   Case{&UI_MainMenu::creditsPanelAnim, "CreditsButton", "HowToPlayButton",
                        &UI_MainMenu::howToPlayPanelAnim}}) {
        SCOPED_TRACE(c.button);
        Open(menu->*(c.panel), c.button);
        game->Tap(c.covered);
        game->Step(30);
        EXPECT_NE((menu->*(c.coveredPanel))->CurrentStateName(), "Shown") << "the backdrop took the touch";
        EXPECT_EQ((menu->*(c.panel))->CurrentStateName(), "Shown");
        game->input->BackPressed();
        game->Step(30);
        // Still Hiding 30 steps after the press: a closed panel stays in that state, so there is
        // no separate hidden state to wait for.
        EXPECT_EQ((menu->*(c.panel))->CurrentStateName(), "Hiding");
        EXPECT_FALSE(game->engine.QuitRequested()) << "one press, one thing";
    }
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()))
        << "back out of the settings saves like closing them";
    game->input->BackPressed();
    // The press is only queued as input; it takes a step for the menu to act on it.
    game->Step(1);
    EXPECT_TRUE(game->engine.QuitRequested());
}

// The opener keeps the addresses in the order they were asked for, so comparing the whole list
// checks both the targets and that each tap opened exactly one.
TEST_F(MenuTest, TheCreditsLinksAndThePrivacyPageOpenInTheSystemsHandler) {
    Start();
    Open(menu->creditsPanelAnim, "CreditsButton");
    for (const char* link : {"Website", "SdlLink", "BulletLink", "DejaVuLink"}) {
        game->Tap(link);
    }
    EXPECT_EQ(Opener().opened,
              (std::vector<std::string>{build::kWebsiteUrl, "https://www.libsdl.org/",
                                        "https://pybullet.org/", "https://dejavu-fonts.github.io/"}));
    // An open panel's backdrop takes every touch, so the credits have to close and slide away
    // before the privacy button can be reached.
    game->Tap("CreditsPanel Body Close");
    game->Step(30);
    game->Tap("PrivacyButton");
    // The page's address comes through DataPrivacyService, so the answer is given a couple of
    // steps to arrive.
    game->Step(2);
    // Four links and this page make five. The count is asserted first because back() on an empty
    // list is undefined.
    ASSERT_EQ(Opener().opened.size(), 5u);
    EXPECT_EQ(Opener().opened.back(), build::kPrivacyUrl);
}

TEST_F(MenuTest, APrivacyPageTheServiceCannotGiveIsLogged) {
    Start();
    // Changed once the menu is up, so that the failure arises from the press and not from the
    // start. The outcome must be a logged warning and no address opened.
    game->engine.GetSystem<DataPrivacyService>()->SetAddress("");
    game->Tap("PrivacyButton");
    game->Step(3);
    EXPECT_TRUE(Opener().opened.empty());
    ASSERT_FALSE(game->engine.GetLog().Warnings().empty());
    EXPECT_EQ(game->engine.GetLog().Warnings().back(),
              "Failed to get data privacy page URL: this build has no data privacy page");
}

TEST_F(MenuTest, PlayStartsARunAndTheEndPanelsMenuButtonComesBack) {
    Start();
    game->Tap("PlayButton");
    ASSERT_TRUE(game->StepUntilScene("Game"));
    ASSERT_NE(GameManager::instance.Get(), nullptr);
    // Ends the run directly instead of playing until the ball falls. The 120 steps after it let
    // the end panel arrive, so that its menu button can be tapped.
    GameManager::instance->GameOver("fellOff");
    game->Step(120);
    game->Tap("MenuButton");
    EXPECT_TRUE(game->StepUntilScene("MainMenu"));
}

// A third language, as one is added: its file (here the English texts, each marked) and one row.
constexpr std::array<LanguageRow, 3> kThreeLanguages = {
    {Languages::kShipped[0], Languages::kShipped[1], {"xx_XX.json", "settings.english", "ThirdToggle", ""}}};

// Runs without the fixture because its games need their own wiring, which Start does not pass on.
// The new language goes in as data alone: a file in an extra shipped folder and a row in the
// content.
TEST(MenuLanguages, ALanguageAddedAsItsFileAndOneRowIsOfferedOnTheCardChosenAndShown) {
    // One folder stands in for shipped files and the other holds what the game saves. Both are
    // declared before the game and so outlive it.
    ScratchFolder files, data;
    std::optional<std::filesystem::path> english = StoragePaths::Shipped().FindShippedFile("en_GB.json");
    ASSERT_TRUE(english);
    nlohmann::json texts = nlohmann::json::parse(FileSystem::ReadFile(*english).value_or(""));
    // Every text gets a "~" in front, so a label from the new file cannot be mistaken for the
    // English one it was made from.
    for (nlohmann::json& item : texts["items"]) {
        item["value"] = "~" + item["value"].get<std::string>();
    }
    ASSERT_TRUE(FileSystem::WriteWholeFile(files.path / "xx_XX.json", texts.dump()));
    // A copy, so the third language does not leak into the content the other tests share.
    auto content = std::make_shared<GameContent>(*GameProcess::Content());
    content->languages = kThreeLanguages;
    // Passed to both starts below, so the second game knows the added language as well. It
    // captures the folder and the content by reference, and both must live as long as it is used.
    auto wiring = [&](StoragePaths& paths, WiringDoubles& doubles) {
        paths.shippedFolders.push_back(files.path);
        doubles.content = content;
    };
    auto game = std::make_unique<GameProcess>(data.path, nullptr, wiring);
    ASSERT_TRUE(game->StepUntilScene("MainMenu"));
    // Kept as a string of its own, because the scene that holds the label is left when the
    // language changes.
    const std::string play = game->engine.FindObject("PlayButton Label")->GetComponent<Text>()->GetText();
    game->Tap("SettingsButton");
    game->Step(20);
    SceneObject* third = game->engine.FindObject("ThirdToggle");
    ASSERT_NE(third, nullptr) << "the settings offer it";
    // A further toggle could run off the card, so its low y edge and its right edge are compared
    // with the card's.
    Rectangle choice = third->GetComponent<RectTransform>()->ScreenRect();
    Rectangle card =
        game->engine.FindObject("SettingsPanel Body")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(choice.y, card.y) << "on the card";
    EXPECT_LE(choice.x + choice.width, card.x + card.width);

    game->Tap(third);
    EXPECT_EQ(SettingsManager::instance->languageSet, "xx_XX.json");
    ASSERT_TRUE(game->StepUntilScene("PreMenu"));
    ASSERT_TRUE(game->StepUntilScene("MainMenu"));
    auto* menu = game->engine.FindComponent<UI_MainMenu>();
    // The toggles follow the order of the language rows, so the third row is index 2. The size is
    // asserted before that index is used.
    ASSERT_EQ(menu->languageToggles.size(), 3u);
    EXPECT_TRUE(menu->languageToggles[2]->IsOn());
    EXPECT_FALSE(menu->languageEnglishToggle->IsOn());
    EXPECT_EQ(game->engine.FindObject("PlayButton Label")->GetComponent<Text>()->GetText(), "~" + play);

    // Destroyed before the next is built, as in Start. The data folder stays the same, so the
    // choice has to come back from what was saved.
    game.reset();
    game = std::make_unique<GameProcess>(data.path, nullptr, wiring);
    ASSERT_TRUE(game->StepUntilScene("MainMenu"));
    EXPECT_EQ(game->engine.FindObject("PlayButton Label")->GetComponent<Text>()->GetText(), "~" + play)
        << "the next start keeps it";
}

} // namespace
