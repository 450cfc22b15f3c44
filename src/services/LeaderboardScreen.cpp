#include "services/LeaderboardScreen.h"

#include "platform/core/Engine.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameNames.h"
#include "screens/InterfaceBuilder.h"
#include "services/ClosesOnBack.h"
#include "settings/LocalizationManager.h"

namespace zintor {

namespace {
constexpr int kSortOrder = 300;
constexpr float kRowHeight = 62;
} // namespace

void LeaderboardScreen::Close() {
    if (SceneObject* root = panel.Get()) {
        root->SetActive(false);
        engine.Destroy(root);
    }
    panel.Reset();
}

void LeaderboardScreen::Show(const std::vector<LeaderboardEntry>& entries, const std::string& player) {
    Close();
    InterfaceBuilder ui(engine);
    Canvas* canvas = ui.MakeCanvas("Leaderboard", kSortOrder);
    panel = &canvas->GetObject();
    panel->AddComponent<ClosesOnBack>()->close = [this] { Close(); };
    InterfaceBuilder::Panel sheet = ui.MakePanel("LeaderboardPanel", panel.Get(), {980, 1760});
    SceneObject* body = sheet.body;
    ui.MakeLabel(ui.Place("LeaderboardTitle", body, {0.5f, 1}, {0, -90}, {900, 100}), "board.title", 64,
                 InterfaceBuilder::Cyan(), Text::Align::Centre, true);
    if (entries.empty()) {
        ui.MakeLabel(ui.Place("LeaderboardEmpty", body, {0.5f, 1}, {0, -400}, {860, 100}), "board.empty", 44,
                     Colour{1, 1, 1, 0.7f});
    }
    std::string unnamed = LocalizationManager::Localize("board.unnamed");
    for (size_t i = 0; i < entries.size() && i < kShownRows; ++i) {
        const LeaderboardEntry& e = entries[i];
        bool own = !player.empty() && e.name == player;
        float y = -200 - kRowHeight * float(i);
        RectTransform* row = ui.Place("LeaderboardRow " + std::to_string(i + 1), body, {0.5f, 1}, {0, y},
                                      {900, kRowHeight - 6});
        // The player's own runs stand out on a band of the track's glow.
        ui.MakeImage(row, own ? Colour{0.1f, 0.85f, 1.0f, 0.28f} : Colour{1, 1, 1, i % 2 ? 0.03f : 0.07f},
                     14);
        SceneObject* r = &row->GetObject();
        Colour ink = own ? Colour::White() : Colour{1, 1, 1, 0.85f};
        ui.MakeText(ui.Place("Rank", r, {0, 0.5f}, {50, 0}, {80, kRowHeight}), std::to_string(i + 1) + ".",
                    34, ink, Text::Align::Right, own);
        // The longest names do not fit a phone's row: cut, they end in an ellipsis before the score.
        Text* name = ui.MakeText(ui.Place("Name", r, {0, 0.5f}, {320, 0}, {440, kRowHeight}),
                                 e.name.empty() ? unnamed : e.name, 34, ink, Text::Align::Left, own);
        name->wrap = false;
        name->ellipsis = true;
        ui.MakeText(ui.Place("Score", r, {1, 0.5f}, {-290, 0}, {170, kRowHeight}), std::to_string(e.score),
                    36, ink, Text::Align::Right, true);
        ui.MakeText(ui.Place("Date", r, {1, 0.5f}, {-110, 0}, {190, kRowHeight}), e.date, 28,
                    Colour{1, 1, 1, 0.55f}, Text::Align::Right);
    }
    Button* close = ui.MakeButton("LeaderboardClose", body, {0.5f, 0}, {0, 100}, {420, 120}, "panel.close",
                                  Colour{1, 1, 1, 0.9f}, 44);
    close->onClick = [this] { Close(); };
    sheet.anim->SetTrigger(GameNames::kShowPanel);
}

} // namespace zintor
