/*
 * Keeps the state of one leaderboard screen and redraws it whole from that state. Show stores the
 * device's rows and goes on to ShowView, which picks the view, clears the old answer, draws the
 * screen at once and, for a server view, asks for the board. The answer arrives in a callback that
 * stores it and draws again. A request number ties each answer to the view that asked for it.
 * Build takes no arguments: it works from the view, board and reading fields, so these must be set
 * before it is called.
 */
#include "services/LeaderboardScreen.h"

#include "platform/core/Engine.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rules/GameNames.h"
#include "screens/InterfaceBuilder.h"
#include "services/ClosesOnBack.h"
#include "settings/LocalizationManager.h"

#include <algorithm>
#include <array>

namespace zintor {

namespace {
constexpr int kSortOrder = 300;
// Row i sits 280 + 62 * i below the card's top, so the twentieth is at 1458, just above the status
// line, which is 1530 down a card of 1760.
constexpr float kRowHeight = 62;
constexpr float kFirstRowY = -280;
/// Where the player's place is further down the World board, the best rows shown above the gap and
/// the rows around the player's.
constexpr size_t kRowsAboveGap = LeaderboardScreen::kShownRows - 6;

struct Tab {
    LeaderboardScreen::View view;
    const char* name;
    const char* key;
};
constexpr std::array<Tab, 3> kTabs = {
    {{LeaderboardScreen::View::World, "LeaderboardWorld", "board.world"},
     {LeaderboardScreen::View::Today, "LeaderboardToday", "board.today"},
     {LeaderboardScreen::View::Device, "LeaderboardDevice", "board.device"}}};

// Device would fall to AllTime as well, but ShowView does not request a board for that view.
OnlineBoardView BoardOf(LeaderboardScreen::View view) {
    return view == LeaderboardScreen::View::Today ? OnlineBoardView::Today : OnlineBoardView::AllTime;
}
} // namespace

// Takes the panel down and leaves the request number alone, so Build can use it without making a
// pending answer stale. Close is the one that also gives up the request.
void LeaderboardScreen::Tear() {
    if (SceneObject* root = panel.Get()) {
        root->SetActive(false);
        engine.Destroy(root);
    }
    panel.Reset();
}

void LeaderboardScreen::Close() {
    Tear();
    // An answer still on its way no longer matches; otherwise it would call Build and bring the
    // closed screen back.
    ++request;
    reading = false;
}

void LeaderboardScreen::Show(const std::vector<LeaderboardEntry>& shown, const std::string& name) {
    entries = shown;
    player = name;
    // The first view is World with online services, and the device's rows without them.
    ShowView(online ? View::World : View::Device);
}

void LeaderboardScreen::ShowView(View chosen) {
    // Without online services every choice becomes Device, so reading stays false and Request,
    // which uses online unchecked, is not reached.
    view = online ? chosen : View::Device;
    board.reset();
    ++request;
    reading = view != View::Device;
    // Drawn before asking: the player sees the "reading" state at once, and an answer that came
    // back immediately would still be drawn last.
    Build();
    if (reading) {
        Request();
    }
}

void LeaderboardScreen::Request() {
    // The number is copied into the callback. If World is asked as 1 and a tap on Today makes it
    // 2, the late World answer finds 1 against 2 and is dropped.
    uint64_t asked = request;
    online->RequestBoard(BoardOf(view), [this, asked](const std::optional<OnlineBoard>& answer) {
        if (asked != request) {
            return;
        }
        reading = false;
        // An empty answer is stored as it is: no board with reading false is what marks the view
        // as offline.
        board = answer;
        Build();
    });
}

std::vector<LeaderboardScreen::Row> LeaderboardScreen::DeviceRows() const {
    std::vector<Row> rows;
    for (size_t i = 0; i < entries.size() && i < kShownRows; ++i) {
        const LeaderboardEntry& e = entries[i];
        // Places count from 1 in the order the entries were given; nothing is sorted here. With no
        // player name no row is marked, or every unnamed run would count as the player's own.
        rows.push_back({int64_t(i + 1), e.name, e.score, e.date, !player.empty() && e.name == player});
    }
    return rows;
}

std::vector<LeaderboardScreen::Row> LeaderboardScreen::BoardRows(const OnlineBoard& read) const {
    // Matched by place, not by name, so another player of the same name is not marked.
    auto own = [&](const OnlineBoardRow& row) { return read.me && read.me->place == row.place; };
    auto toRow = [&](const OnlineBoardRow& row) {
        return Row{row.place, row.name, row.score, row.date, own(row)};
    };
    // A player at place 57 with five rows around gets the best 14, a gap row and those five, 20 in
    // all. At place 18, or with no rows around, the list is simply the best 20.
    bool gap = read.me && read.me->place > int(kShownRows) && !read.around.empty();
    size_t top = gap ? kRowsAboveGap : kShownRows;
    std::vector<Row> rows;
    for (size_t i = 0; i < read.rows.size() && i < top; ++i) {
        rows.push_back(toRow(read.rows[i]));
    }
    if (gap) {
        // Place 0 marks the gap row; Build leaves its rank and score blank.
        rows.push_back({0, "...", 0, "", false});
        for (const OnlineBoardRow& row : read.around) {
            rows.push_back(toRow(row));
        }
    }
    return rows;
}

std::vector<LeaderboardScreen::Row> LeaderboardScreen::RowsOfView() const {
    // Three outcomes for a server view: the device's rows when the read failed, no rows while it
    // is still running, and the board's rows once it is there.
    if (view == View::Device || (!reading && !board)) {
        return DeviceRows(); // offline: the device's own rows
    }
    return board ? BoardRows(*board) : std::vector<Row>{};
}

std::string LeaderboardScreen::Status() const {
    std::string status;
    if (view != View::Device && (reading || !board)) {
        status = LocalizationManager::Localize(reading ? "board.reading" : "board.offline");
    }
    if (!online) {
        return status;
    }
    size_t waiting = online->QueuedRuns();
    for (const OnlineRunStatus& run : online->SentRuns()) {
        // Adds one for each sent run whose status is still "queued". Two runs in the queue and one
        // such sent run make 3 waiting.
        waiting += run.status == "queued";
    }
    if (waiting > 0) {
        status += (status.empty() ? "" : "  ") + LocalizationManager::Localize("board.waiting") + " " +
                  std::to_string(waiting);
    }
    return status;
}

void LeaderboardScreen::Build() {
    // A screen built again with what came in stands where it stood; only a new one slides in.
    bool open = panel.Get() != nullptr;
    // The old panel has to be looked up before this, since Tear resets the reference.
    Tear();
    InterfaceBuilder ui(engine);
    Canvas* canvas = ui.MakeCanvas("Leaderboard", kSortOrder);
    panel = &canvas->GetObject();
    panel->AddComponent<ClosesOnBack>()->close = [this] { Close(); };
    InterfaceBuilder::Panel sheet = ui.MakePanel("LeaderboardPanel", panel.Get(), {980, 1760});
    SceneObject* body = sheet.body;
    ui.MakeLabel(ui.Place("LeaderboardTitle", body, {0.5f, 1}, {0, -90}, {900, 100}), "board.title", 64,
                 InterfaceBuilder::Cyan(), Text::Align::Centre, true);
    if (online) {
        for (size_t i = 0; i < kTabs.size(); ++i) {
            bool chosen = kTabs[i].view == view;
            // The tabs stand at -310, 0 and 310; at 290 wide they leave 20 between them.
            Button* tab =
                ui.MakeButton(kTabs[i].name, body, {0.5f, 1}, {-310.0f + 310.0f * float(i), -185}, {290, 84},
                              kTabs[i].key, chosen ? InterfaceBuilder::Cyan() : Colour{1, 1, 1, 0.45f}, 32);
            View target = kTabs[i].view;
            tab->onClick = [this, target] { ShowView(target); };
        }
    }
    std::vector<Row> rows = RowsOfView();
    // While a read is running the list is empty too, but then the status line says so and "empty"
    // would be wrong.
    if (rows.empty() && !reading) {
        ui.MakeLabel(ui.Place("LeaderboardEmpty", body, {0.5f, 1}, {0, -400}, {860, 100}), "board.empty", 44,
                     Colour{1, 1, 1, 0.7f});
    }
    std::string unnamed = LocalizationManager::Localize("board.unnamed");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& e = rows[i];
        float y = kFirstRowY - kRowHeight * float(i);
        RectTransform* row = ui.Place("LeaderboardRow " + std::to_string(i + 1), body, {0.5f, 1}, {0, y},
                                      {900, kRowHeight - 6});
        // The player's own runs stand out on a band of the track's glow.
        ui.MakeImage(row, e.own ? Colour{0.1f, 0.85f, 1.0f, 0.28f} : Colour{1, 1, 1, i % 2 ? 0.03f : 0.07f},
                     14);
        SceneObject* r = &row->GetObject();
        Colour ink = e.own ? Colour::White() : Colour{1, 1, 1, 0.85f};
        bool gap = e.place == 0;
        ui.MakeText(ui.Place("Rank", r, {0, 0.5f}, {50, 0}, {80, kRowHeight}),
                    gap ? "" : std::to_string(e.place) + ".", 34, ink, Text::Align::Right, e.own);
        // The longest names do not fit a phone's row: cut, they end in an ellipsis before the score.
        Text* name = ui.MakeText(ui.Place("Name", r, {0, 0.5f}, {320, 0}, {440, kRowHeight}),
                                 e.name.empty() ? unnamed : e.name, 34, ink, Text::Align::Left, e.own);
        name->wrap = false;
        name->ellipsis = true;
        ui.MakeText(ui.Place("Score", r, {1, 0.5f}, {-290, 0}, {170, kRowHeight}),
                    gap ? "" : std::to_string(e.score), 36, ink, Text::Align::Right, true);
        ui.MakeText(ui.Place("Date", r, {1, 0.5f}, {-110, 0}, {190, kRowHeight}), e.date, 28,
                    Colour{1, 1, 1, 0.55f}, Text::Align::Right);
    }
    if (std::string status = Status(); !status.empty()) {
        ui.MakeText(ui.Place("LeaderboardStatus", body, {0.5f, 0}, {0, 230}, {900, 80}), status, 32,
                    Colour{1, 1, 1, 0.7f}, Text::Align::Centre);
    }
    // Close stands in the middle when alone. Beside the refresh button the two sit at -220 and
    // 220, which leaves 40 between pills of 400.
    float closeX = 0;
    if (online && view != View::Device) {
        Button* refresh = ui.MakeButton("LeaderboardRefresh", body, {0.5f, 0}, {-220, 100}, {400, 120},
                                        "board.refresh", InterfaceBuilder::Cyan(), 44);
        // Choosing the same view again takes a new request number, so an earlier read still
        // running is dropped.
        refresh->onClick = [this] { ShowView(view); };
        closeX = 220;
    }
    Button* close = ui.MakeButton("LeaderboardClose", body, {0.5f, 0}, {closeX, 100}, {400, 120},
                                  "panel.close", Colour{1, 1, 1, 0.9f}, 44);
    close->onClick = [this] { Close(); };
    if (open) {
        sheet.anim->Play(GameNames::kShownState);
    } else {
        sheet.anim->SetTrigger(GameNames::kShowPanel);
    }
}

} // namespace zintor
