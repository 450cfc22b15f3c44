// A setting added as one row of the settings table: both settings panels offer it, the choice is kept
// in the file its row names, and the next start reads it back.
#include "settings/SettingsTable.h"
#include "harness/GameProcess.h"
#include "harness/ScratchFolder.h"
#include "platform/storage/FileSystem.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "rules/GameNames.h"
#include "screens/UI_InGame.h"
#include "screens/UI_MainMenu.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace zintor;
using namespace zintor::test;

namespace {

// Off unless chosen, kept beside the settings (the settings file holds only the game's first keys).
constexpr SettingRow kGlowRow{.key = "QuietGlow",
                              .control = SettingControl::Switch,
                              .defaultValue = 0,
                              .file = SettingFile::Options,
                              .name = "Glow",
                              .labelKey = "settings.vibration"};

// The shipped rows are listed by index, 0 to 5, and the new one goes last. A row added to kShipped
// does not come in by itself: its index has to be listed here and the size 7 raised.
constexpr std::array<SettingRow, 7> kSettingsWithGlow = {
    {Settings::kShipped[0], Settings::kShipped[1], Settings::kShipped[2], Settings::kShipped[3],
     Settings::kShipped[4], Settings::kShipped[5], kGlowRow}};

/// Every control of the card lies on it.
void ExpectOnTheCard(Engine& engine, const char* card, std::initializer_list<const char*> controls) {
    // The card is taken to exist, so its panel must be built before this is called. A control
    // whose edge touches the card's edge still counts as lying on it.
    Rectangle body = engine.FindObject(card)->GetComponent<RectTransform>()->ScreenRect();
    for (const char* name : controls) {
        SceneObject* object = engine.FindObject(name);
        // A missing control ends this helper before its null pointer is used, but not the test
        // that called it.
        ASSERT_NE(object, nullptr) << name;
        Rectangle r = object->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(r.y, body.y) << name;
        EXPECT_LE(r.y + r.height, body.y + body.height) << name;
        EXPECT_GE(r.x, body.x) << name;
        EXPECT_LE(r.x + r.width, body.x + body.width) << name;
    }
}

// Gives the saved number, or nothing if none was saved. A missing file reads as "{}", and text
// that does not parse gives a discarded value, which is not an object, so both end as nullopt.
// That keeps "never saved" apart from a saved 0.
std::optional<int> StoredGlow(const std::filesystem::path& options) {
    std::optional<std::string> text = FileSystem::ReadFile(options);
    nlohmann::json json = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
    if (!json.is_object() || !json.contains("QuietGlow")) {
        return std::nullopt;
    }
    return json["QuietGlow"].get<int>();
}

TEST(MenuSettings, ASettingAddedAsOneRowIsOfferedOnBothPanelsKeptInItsFileAndReadAgain) {
    ScratchFolder data;
    // The row is added to a copy, so the content other tests get from GameProcess::Content() stays
    // as it was.
    auto content = std::make_shared<GameContent>(*GameProcess::Content());
    content->settingRows = kSettingsWithGlow;
    // Both starts below use this same wiring; the second has to know the new row too, or it would
    // have nothing to read the saved key into.
    auto wiring = [&](StoragePaths&, WiringDoubles& doubles) { doubles.content = content; };
    auto game = std::make_unique<GameProcess>(data.path, nullptr, wiring);
    ASSERT_TRUE(game->StepUntilScene("MainMenu"));
    const SettingRow& glow = *Settings::RowOfKey(content->settingRows, "QuietGlow");
    EXPECT_FALSE(SettingsManager::instance->IsOn(glow)) << "its default";

    game->Tap("SettingsButton");
    game->Step(20);
    ExpectOnTheCard(game->engine, "SettingsPanel Body",
                    {"MusicToggle", "GlowToggle", GameNames::kLeftHandToggle, "PathSwatches", "EnglishToggle",
                     "PolishToggle"});
    auto* menu = game->engine.FindComponent<UI_MainMenu>();
    // One control for each of the seven rows.
    ASSERT_EQ(menu->settingControls.size(), 7u);
    Toggle* toggle = game->engine.FindObject("GlowToggle")->GetComponent<Toggle>();
    EXPECT_FALSE(toggle->IsOn());
    game->Tap("GlowToggle");
    EXPECT_TRUE(SettingsManager::instance->IsOn(glow));
    // This checks presence, not value: a stored 0 would fail here as well. The choice lives only
    // in the manager until the panel is closed.
    EXPECT_FALSE(StoredGlow(data.path / "options.json")) << "chosen, not yet saved";
    game->Tap("SettingsPanel Body Close");
    EXPECT_EQ(StoredGlow(data.path / "options.json"), 1);
    // A settings file that does not exist reads as empty text and passes too.
    EXPECT_EQ(FileSystem::ReadFile(data.path / "settings.json").value_or("").find("QuietGlow"),
              std::string::npos)
        << "the settings file keeps only its own keys";

    game->Step(30);
    game->Tap(GameNames::kPlayButton);
    ASSERT_TRUE(game->StepUntilScene("Game"));
    game->Step(30);
    game->Tap(GameNames::kPauseButton);
    game->Step(20);
    game->Tap(GameNames::kPauseSettingsButton);
    game->Step(20);
    ExpectOnTheCard(game->engine, "InGameSettings Body", {"GlowToggle", "PathSwatches"});
    EXPECT_TRUE(game->engine.FindObject("GlowToggle")->GetComponent<Toggle>()->IsOn()) << "shows the choice";
    game->Tap("GlowToggle");
    // The toggle came up on, so this tap turns the setting off.
    EXPECT_FALSE(SettingsManager::instance->IsOn(glow));
    game->Tap(GameNames::kInGameSettingsClose);
    // Going back to the default is written as a 0; dropping the key would give nullopt and fail.
    EXPECT_EQ(StoredGlow(data.path / "options.json"), 0);

    // Chosen again and saved, then the next start reads it back.
    game->Step(20);
    game->Tap(GameNames::kPauseSettingsButton);
    game->Step(20);
    // The setting has to be on before the restart: a 0 read back could not be told from the row's
    // default.
    game->Tap("GlowToggle");
    game->Tap(GameNames::kInGameSettingsClose);
    ASSERT_EQ(StoredGlow(data.path / "options.json"), 1);
    // The old game is destroyed first. Assigning straight away would build the new one while the
    // old one still lived, both on the same folder and the same SettingsManager::instance.
    game.reset();
    game = std::make_unique<GameProcess>(data.path, nullptr, wiring);
    ASSERT_TRUE(game->StepUntilScene("MainMenu"));
    EXPECT_TRUE(SettingsManager::instance->IsOn(*Settings::RowOfKey(content->settingRows, "QuietGlow")));
    // The toggle is found and already shows the choice without the settings panel being opened.
    EXPECT_TRUE(game->engine.FindObject("GlowToggle")->GetComponent<Toggle>()->IsOn());
}

} // namespace
