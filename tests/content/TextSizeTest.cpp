// Larger text: at every text size, in every language, on a small phone's screen, no text of a menu or a
// panel is wider than its control or reaches out of its card.
#include "harness/GameProcess.h"
#include "harness/ScratchFolder.h"
#include "platform/core/Screen.h"
#include "platform/services/Dialogs.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "rules/GameNames.h"
#include "run/GameManager.h"
#include "screens/SettingsChoices.h"
#include "screens/UI_InGame.h"
#include "screens/UI_MainMenu.h"
#include "services/DesktopShareSheet.h"
#include "services/DialogPanel.h"
#include "services/LeaderboardScreen.h"
#include "services/ProfilePrompt.h"
#include "settings/Languages.h"
#include "settings/OptionsStore.h"
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zintor;
using namespace zintor::test;

namespace {

constexpr int kPhoneWidth = 375, kPhoneHeight = 812;
constexpr float kSlack = 1; // pixels: rounding of the glyphs' places

/// The card a text is drawn on: the nearest panel body above it, or the screen for the menu's front.
Rectangle CardOf(const SceneObject& object, Rectangle screen) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const std::string& name = t->GetObject().Name();
        if (name.size() > 5 && name.ends_with(" Body")) {
            return t->GetObject().GetComponent<RectTransform>()->ScreenRect();
        }
    }
    return screen;
}

/// The rows of pixels a text's lines cover, by its vertical alignment in its rectangle.
std::pair<float, float> BlockRows(const Text& text, Rectangle rect) {
    float block = text.BlockHeight();
    switch (text.verticalAlign) {
    case Text::VerticalAlign::Top:
        return {rect.YMax() - block, rect.YMax()};
    case Text::VerticalAlign::Bottom:
        return {rect.y, rect.y + block};
    default:
        return {rect.y + (rect.height - block) / 2, rect.y + (rect.height + block) / 2};
    }
}

/// Every text drawn on the screen now: no line wider than its rectangle, its lines inside its card.
void ExpectEveryTextFits(Engine& engine, const std::string& where) {
    Rectangle screen{0, 0, float(kPhoneWidth), float(kPhoneHeight)};
    int checked = 0;
    engine.ForEachActive<Text>([&](Text& text) {
        const auto* rect = text.GetObject().GetComponent<RectTransform>();
        if (!text.Enabled() || text.GetText().empty() || !rect) {
            return;
        }
        const Canvas* canvas = nullptr;
        float alpha = 1;
        for (const Transform* t = &text.GetTransform(); t; t = t->Parent()) {
            if (const auto* group = t->GetObject().GetComponent<CanvasGroup>()) {
                alpha *= group->alpha;
            }
            canvas = canvas ? canvas : t->GetObject().GetComponent<Canvas>();
        }
        if (alpha <= 0) {
            return; // a panel not shown
        }
        if (!canvas || canvas->renderCamera.WasSet()) {
            return; // the result card, drawn into its picture
        }
        Rectangle r = rect->ScreenRect();
        if (r.width <= 0 || r.YMax() < 0 || r.y > screen.height) {
            return; // not laid out on the screen (a panel not shown)
        }
        // A headless game draws for nobody: the text is set here as a window's frame would set it.
        text.Prepare({r, rect->PixelsPerUnit(), canvas->Scale(), Colour::White(), {}, false});
        ++checked;
        std::string name = where + ": \"" + text.GetText() + "\" (" + text.GetObject().Name() + ")";
        if (!text.ellipsis) {
            EXPECT_LE(text.WidestLine(), r.width + kSlack) << name << " is wider than its control";
        }
        EXPECT_FALSE(text.WordBroken()) << name << " is cut inside a word";
        Rectangle card = CardOf(text.GetObject(), screen);
        EXPECT_TRUE(card.x >= -kSlack && card.y >= -kSlack && card.XMax() <= screen.width + kSlack &&
                    card.YMax() <= screen.height + kSlack)
            << name << ": its card is not on the screen";
        auto [bottom, top] = BlockRows(text, r);
        EXPECT_GE(bottom, card.y - kSlack) << name << " reaches under its card";
        EXPECT_LE(top, card.YMax() + kSlack) << name << " reaches over its card";
        EXPECT_GE(r.x, card.x - kSlack) << name << " starts left of its card";
        EXPECT_LE(r.XMax(), card.XMax() + kSlack) << name << " ends right of its card";
    });
    EXPECT_GT(checked, 0) << where;
}

struct Screenful {
    const char* name;
    const char* scene;
    std::function<void(Engine&)> open;
};

TEST(TextSize, EveryMenuAndPanelFitsItsTextsAtEverySizeInEveryLanguageOnASmallPhone) {
    auto menu = [](Engine& e) { return e.FindObject("UI_MainMenu")->GetComponent<UI_MainMenu>(); };
    auto inGame = [](Engine& e) { return e.FindObject("UI_InGame")->GetComponent<UI_InGame>(); };
    const std::vector<Screenful> screens = {
        {"menu", "MainMenu", [](Engine&) {}},
        {"settings", "MainMenu", [&](Engine& e) { menu(e)->SettingsPressed(); }},
        {"how to play", "MainMenu", [&](Engine& e) { menu(e)->HowToPlayPressed(true); }},
        {"credits", "MainMenu", [&](Engine& e) { menu(e)->CreditsPressed(true); }},
        {"leaderboard", "MainMenu",
         [](Engine& e) {
             std::vector<LeaderboardEntry> entries(
                 20, LeaderboardEntry{123456, "A long player name", "2026-12-24"});
             e.GetSystem<LeaderboardScreen>()->Show(entries, "A long player name");
         }},
        {"name prompt", "MainMenu",
         [](Engine& e) { e.AddSystem(std::make_unique<ProfilePrompt>(e))->Ask([](auto) {}); }},
        {"dialog", "MainMenu",
         [](Engine& e) {
             DialogPanel::Show(e,
                               {"Enjoying Zintor?",
                                "Would you mind taking a moment to rate it?",
                                {{"Not now", {}}, {"No, thanks", {}}, {"Rate Zintor", {}}}},
                               [](auto) {});
         }},
        {"pause", "Game", [&](Engine& e) { inGame(e)->PausePanel(true); }},
        {"game settings", "Game",
         [&](Engine& e) { inGame(e)->PausePanel(true), inGame(e)->SettingsPanel(true); }},
        {"quit question", "Game",
         [&](Engine& e) { inGame(e)->PausePanel(true), inGame(e)->QuitPressed(true); }},
        {"end panel", "Game", [](Engine&) { GameManager::instance->GameOver("fellOff"); }},
        {"share sheet", "Game",
         [](Engine& e) {
             e.AddService(std::make_unique<DesktopShareSheet>(e))
                 ->Share({"I scored 42 in Zintor!", "Share", {}});
         }},
    };
    for (int percent : {100, 125, 150}) {
        for (const LanguageRow& row : Languages::kShipped) {
            for (const Screenful& s : screens) {
                std::string where =
                    std::string(s.name) + " at " + std::to_string(percent) + " % in " + row.file;
                SCOPED_TRACE(where);
                ScratchFolder folder;
                GameProcess game(folder.path,
                                 [&](KeyValueStore& store) { store.SetString("LanguageSet", row.file); });
                game.engine.GetSystem<Screen>()->Resize(kPhoneWidth, kPhoneHeight);
                ASSERT_TRUE(game.StepUntilScene("MainMenu"));
                // Chosen in the settings, as a player does.
                const SettingsChoices::Control* size =
                    SettingsChoices::Find(menu(game.engine)->settingControls, GameNames::kTextSizeKey);
                ASSERT_NE(size, nullptr);
                size->toggles[size_t(percent - 100) / 25]->SetIsOn(true);
                ASSERT_EQ(SettingsManager::instance->textSize, percent);
                EXPECT_EQ(game.engine.GetService<OptionsStore>()->Values().GetInt(GameNames::kTextSizeKey, 0),
                          percent);
                if (std::string(s.scene) != "MainMenu") {
                    game.engine.LoadScene(s.scene);
                    ASSERT_TRUE(game.StepUntilScene(s.scene));
                }
                s.open(game.engine);
                game.Step(180); // the end view comes to its panel; every panel stands shown
                ExpectEveryTextFits(game.engine, where);
            }
        }
    }
}

} // namespace
