// The local game services' own screens: the name prompt with its text field, and the leaderboard.
#include "harness/GameWorld.h"
#include "harness/ScratchFolder.h"
#include "harness/ScriptedHttpServer.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/render/HeadlessRenderBackend.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/WorkerHttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "services/LeaderboardScreen.h"
#include "services/ProfilePrompt.h"
#include "ui/OverlayRasteriser.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

using namespace zintor;
using namespace zintor::test;

namespace {

// Reads the text of a named object. Rows all use the same cell names, such as "Rank" and "Score",
// so a cell is looked up with its row as under, which searches only the direct children; without
// it the whole engine is searched. The object found must carry a Text component.
std::string TextOf(Engine& engine, const std::string& name, SceneObject* under = nullptr) {
    SceneObject* found = nullptr;
    if (under) {
        for (Transform* child : under->GetTransform().Children()) {
            if (child->GetObject().Name() == name) {
                found = &child->GetObject();
            }
        }
    } else {
        found = engine.FindObject(name);
    }
    return found ? found->GetComponent<Text>()->GetText() : "(none)";
}

/// Writes what the interface drew to the file an environment variable names, to look at.
void KeepPicture(GameWorld& game, const char* variable) {
    // Does nothing unless the variable is set, so ordinary runs write no picture.
    if (const char* path = std::getenv(variable)) {
        OverlayRasteriser image(540, 960, Colour::FromBytes(18, 26, 82));
        image.Draw(game.engine.GetSystem<OverlayDrawList>()->quads);
        EXPECT_TRUE(image.WritePng(path));
    }
}

TEST(LeaderboardScreen, ShowsTheBestTwentyInOrderWithThePlayersOwnRowsMarked) {
    GameWorld game;
    auto* screen = game.engine.AddSystem(std::make_unique<LeaderboardScreen>(game.engine));
    std::vector<LeaderboardEntry> entries;
    // Scores fall from 500 to 260 in tens, already in order. Names repeat as Żaneta, Olek and
    // empty, so rows 1, 4, 7 and so on are the player's own; five entries share each date, from
    // 2026-12-10 to 2026-12-14.
    for (int i = 0; i < 25; ++i) {
        entries.push_back({int64_t(500 - 10 * i), i % 3 == 0 ? "Żaneta" : (i % 3 == 1 ? "Olek" : ""),
                           "2026-12-" + std::to_string(10 + i / 5)});
    }
    screen->Show(entries, "Żaneta");
    game.Step(30);
    KeepPicture(game, "ZINTOR_KEEP_LEADERBOARD");
    for (size_t i = 0; i < 25; ++i) {
        SCOPED_TRACE(i + 1);
        SceneObject* row = game.engine.FindObject("LeaderboardRow " + std::to_string(i + 1));
        // Entries past the shown rows must have no row object at all, not an empty one.
        if (i >= LeaderboardScreen::kShownRows) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(TextOf(game.engine, "Rank", row), std::to_string(i + 1) + ".");
        EXPECT_EQ(TextOf(game.engine, "Score", row), std::to_string(entries[i].score));
        // An entry without a name shows this placeholder text.
        EXPECT_EQ(TextOf(game.engine, "Name", row), entries[i].name.empty() ? "***No Text" : entries[i].name);
        EXPECT_EQ(TextOf(game.engine, "Date", row), entries[i].date);
        // The mark is a stronger background alpha. Comparing both ways catches a missing mark as
        // well as one on somebody else's row.
        bool marked = row->GetComponent<Image>()->colour.a > 0.2f;
        EXPECT_EQ(marked, entries[i].name == "Żaneta");
    }
    // Signed out, nobody's rows are marked; with nothing played the screen says so.
    screen->Show(entries, "");
    game.Step();
    // Row 1 is Żaneta's and was marked a moment ago, so this also shows that a second Show
    // replaces the old rows.
    EXPECT_LT(game.engine.FindObject("LeaderboardRow 1")->GetComponent<Image>()->colour.a, 0.2f);
    screen->Show({}, "Żaneta");
    game.Step();
    EXPECT_NE(game.engine.FindObject("LeaderboardEmpty"), nullptr);
    EXPECT_EQ(game.engine.FindObject("LeaderboardRow 1"), nullptr);
    screen->Close();
    game.Step();
    EXPECT_EQ(screen->Panel(), nullptr);
}

// World: a player far down the board sees the best rows, a gap, and the rows around their own place,
// theirs marked; the tabs read the other views.
TEST(LeaderboardScreen, TheWorldViewShowsTheBestRowsAndThoseAroundThePlayersPlace) {
    nlohmann::json rows = nlohmann::json::array(), around = nlohmann::json::array();
    for (int place = 1; place <= 20; ++place) {
        rows.push_back({{"place", place},
                        {"name", "P" + std::to_string(place)},
                        {"score", 1000 - place},
                        {"date", "2027-01-04"}});
    }
    // Places 39 to 43 with the player in the middle: place 41, index 2, is the only one with a
    // name, the others carry a JSON null.
    for (int place = 39; place <= 43; ++place) {
        around.push_back({{"place", place},
                          {"name", place == 41 ? nlohmann::json("Cy") : nlohmann::json(nullptr)},
                          {"score", 500 - place},
                          {"date", "2027-01-04"}});
    }
    std::vector<std::string> asked;
    // Guards asked: the handler adds to it while the test reads it from its own thread.
    std::mutex mutex;
    ScriptedHttpServer server([&](const ScriptedHttpServer::Request& r) {
        std::lock_guard lock(mutex);
        asked.push_back(r.path);
        // "/v1/boards/" is 11 characters long, so "/v1/boards/today" leaves "today".
        nlohmann::json board = {{"board", r.path.substr(11)}, {"rows", rows}};
        // Only the all-time board knows the player's place; the other boards answer with the
        // twenty best rows alone.
        if (r.path == "/v1/boards/all-time") {
            board["me"] = around[2];
            board["around"] = around;
        }
        return ScriptedHttpServer::Json(200, board.dump());
    });
    ScratchFolder folder("board-world");
    Log log;
    log.SetQuiet(true);
    GameWorld game;
    std::string error;
    OnlineSettings settings;
    settings.server = *ServerAddress::Parse(server.Url(), error);
    // The server, the folder and the log are declared before the game, so they outlive the
    // services the engine owns.
    auto* online = game.engine.AddSystem(std::make_unique<OnlineGameServices>(
        folder.path / "services.json", folder.path, log, settings,
        std::make_unique<WorkerHttpClient>(settings.server, HttpLimits{})));
    auto* screen = game.engine.AddSystem(std::make_unique<LeaderboardScreen>(game.engine));
    screen->SetOnline(online);
    // Answers arrive in real time from another thread, so frames alone would run out too soon:
    // each step is followed by a 2 ms sleep, for at most 2000 steps. The condition is tried once
    // more at the end, so success on the last step counts.
    auto stepUntil = [&](const std::function<bool()>& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) {
            game.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    };
    auto row = [&](int n) { return game.engine.FindObject("LeaderboardRow " + std::to_string(n)); };
    // This single local run is not what appears first, as the services are online; it comes back
    // in the device view at the end.
    screen->Show({{120, "Cy", "2027-01-03"}}, "Cy");
    ASSERT_TRUE(stepUntil([&] { return row(1) != nullptr; }));
    EXPECT_EQ(screen->CurrentView(), LeaderboardScreen::View::World);
    // Twenty rows in all: the five around the player and one for the gap leave 14 for the best.
    for (int n = 1; n <= 14; ++n) {
        EXPECT_EQ(TextOf(game.engine, "Rank", row(n)), std::to_string(n) + ".");
    }
    EXPECT_EQ(TextOf(game.engine, "Name", row(15)), "...") << "the gap";
    for (int n = 16; n <= 20; ++n) {
        SCOPED_TRACE(n);
        // Row 16 holds place 39 and row 20 place 43, hence the 23; the player's place 41 falls on
        // row 18.
        EXPECT_EQ(TextOf(game.engine, "Rank", row(n)), std::to_string(n + 23) + ".");
        EXPECT_EQ(row(n)->GetComponent<Image>()->colour.a > 0.2f, n == 18) << "only the player's row";
    }
    EXPECT_EQ(row(21), nullptr);

    game.engine.FindObject("LeaderboardToday")->GetComponent<Button>()->onClick();
    // asked cannot be empty here, since the world view has already made its request. The path is
    // noted before the answer goes out, so a few more frames follow before the rows are read.
    ASSERT_TRUE(stepUntil([&] {
        std::lock_guard lock(mutex);
        return asked.back() == "/v1/boards/today" && row(1);
    }));
    game.Step(3);
    // The same row showed "43." in the all-time view.
    EXPECT_EQ(TextOf(game.engine, "Rank", row(20)), "20.") << "no player's row today: the best twenty";
    game.engine.FindObject("LeaderboardDevice")->GetComponent<Button>()->onClick();
    game.Step();
    // The device view uses the entries handed to Show, so one frame is enough and no request is
    // waited for.
    EXPECT_EQ(TextOf(game.engine, "Score", row(1)), "120");
    EXPECT_EQ(row(2), nullptr);
}

// A phone 375 points wide (at 2 pixels a point): the longest name a player can choose is cut to its
// row's name cell and ends in an ellipsis, clear of the score; a short one is drawn whole.
TEST(LeaderboardScreen, ALongNameIsCutWithAnEllipsisToFitItsRowOnANarrowPhone) {
    GameWorld game;
    // Somebody looks at the screen: the interface is drawn into its list.
    game.render->SetBackend(
        std::make_unique<HeadlessRenderBackend>(HeadlessRenderBackend::Audience::Counted));
    game.screen->Resize(750, 1334, 2);
    auto* screen = game.engine.AddSystem(std::make_unique<LeaderboardScreen>(game.engine));
    // W is among the widest letters, so a name of full length surely overflows the cell.
    const std::string longName(LocalGameServices::kMaxNameLength, 'W');
    screen->Show({{900, longName, "2026-12-24"}, {800, "Ola", "2026-12-24"}}, "");
    game.Step(30);
    const OverlayTexture* atlas = &game.ui->Atlas().Texture();
    // Gives a cell's screen rectangle and the glyphs drawn near it. The draw list holds the whole
    // interface, so quads are kept only if they use the font atlas and their centre lies within
    // the cell's height. Sideways, 200 pixels either way are allowed, so that text spilling out of
    // its cell is still seen.
    auto glyphsIn = [&](const char* rowName, const char* cell) {
        SceneObject* row = game.engine.FindObject(rowName);
        Rectangle box{};
        for (Transform* child : row->GetTransform().Children()) {
            if (child->GetObject().Name() == cell) {
                box = child->GetObject().GetComponent<RectTransform>()->ScreenRect();
            }
        }
        std::vector<Rectangle> glyphs;
        for (const OverlayQuad& quad : game.engine.GetSystem<OverlayDrawList>()->quads) {
            Vector2 centre = quad.rect.Centre();
            if (quad.texture == atlas && centre.y > box.y && centre.y < box.YMax() &&
                centre.x > box.x - 200 && centre.x < box.XMax() + 200) {
                glyphs.push_back(quad.rect);
            }
        }
        return std::make_pair(box, glyphs);
    };
    auto [nameBox, rowGlyphs] = glyphsIn("LeaderboardRow 1", "Name");
    auto [scoreBox, unused] = glyphsIn("LeaderboardRow 1", "Score");
    size_t inName = 0;
    for (const Rectangle& glyph : rowGlyphs) {
        // The 40 pixels keep digits that start a little before the score's cell out of the check.
        if (glyph.x < scoreBox.x - 40) { // left of the score: rank and name
            EXPECT_LE(glyph.XMax(), nameBox.XMax() + 1) << "the name stays in its cell";
            // Rank glyphs lie left of the name cell: they pass the edge check above but are not
            // counted as part of the name.
            inName += glyph.x >= nameBox.x - 1 ? 1 : 0;
        }
    }
    // Even an ellipsis made of three separate dots would leave at least one letter of the name.
    EXPECT_GT(inName, 3u);
    EXPECT_LT(inName, longName.size()) << "cut: some letters and an ellipsis";
    auto [shortBox, shortGlyphs] = glyphsIn("LeaderboardRow 2", "Name");
    // Both edges must lie inside the cell, give or take a pixel, so the rank and the score are
    // left out and O, l and a remain.
    size_t shortInName = std::count_if(shortGlyphs.begin(), shortGlyphs.end(), [&](const Rectangle& g) {
        return g.x >= shortBox.x - 1 && g.XMax() <= shortBox.XMax() + 1;
    });
    EXPECT_EQ(shortInName, 3u) << "a short name is drawn whole";
    KeepPicture(game, "ZINTOR_KEEP_LEADERBOARD_NARROW");
}

// Every test starts with the prompt already asked and one frame run, so that its field exists.
// Each call of the callback adds to answers, whose size therefore tells how often the prompt has
// answered. The field pointer is good only while that first panel is up.
class ProfilePromptTest : public ::testing::Test {
protected:
    ProfilePromptTest() {
        prompt = game.engine.AddSystem(std::make_unique<ProfilePrompt>(game.engine));
        prompt->Ask([this](std::optional<std::string> name) { answers.push_back(name); });
        game.Step();
        field = game.engine.FindObject("ProfileName")->GetComponent<TextField>();
    }
    // Text goes in before the keys and both before the one frame, so a test can type and press
    // Enter in a single step.
    void Type(const std::string& text, std::vector<Input::EditKey> keys = {}) {
        game.input->TextTyped(text);
        for (Input::EditKey key : keys) {
            game.input->EditKeyPressed(key);
        }
        game.Step();
    }

    GameWorld game;
    ProfilePrompt* prompt;
    TextField* field;
    std::vector<std::optional<std::string>> answers;
};

TEST_F(ProfilePromptTest, TypedUtf8IsEditedCappedAndSubmittedWithEnter) {
    EXPECT_TRUE(field->Focused());
    EXPECT_TRUE(game.input->WantsText()) << "the keyboard's text input is on";
    // The space after \x01 also ends the escape, which would otherwise swallow any hex digits that
    // followed.
    Type("Zoë\x01 Ł");
    EXPECT_EQ(field->Value(), "Zoë Ł") << "control bytes are dropped";
    // The two presses take Ł and the space. Ł is two bytes in UTF-8, so deleting by bytes would
    // leave half a character or the space behind.
    Type("", {Input::EditKey::Backspace, Input::EditKey::Backspace});
    EXPECT_EQ(field->Value(), "Zoë") << "backspace takes whole characters";
    // The bar is the caret: it belongs to the displayed text, not to the value.
    EXPECT_EQ(field->display->GetText(), "Zoë|");
    Type(std::string(40, 'x'));
    // The limit counts characters, not bytes: ë is one of them but takes two bytes. Three letters
    // and forty more were offered.
    EXPECT_EQ(Utf8::Decode(field->Value()).size(), LocalGameServices::kMaxNameLength);
    KeepPicture(game, "ZINTOR_KEEP_PROFILE_PROMPT");
    field->SetValue("   ");
    // Enter on a blank name neither answers nor closes the prompt, which is why the same field can
    // be filled again below.
    Type("", {Input::EditKey::Enter});
    EXPECT_TRUE(answers.empty()) << "a name of spaces is no name";
    field->SetValue("Zoë ");
    Type("", {Input::EditKey::Enter});
    ASSERT_EQ(answers.size(), 1u);
    // The space at the end is trimmed before the name is handed over.
    EXPECT_EQ(answers[0], std::optional<std::string>("Zoë"));
    game.Step();
    EXPECT_EQ(prompt->Panel(), nullptr);
    EXPECT_FALSE(game.input->WantsText());
}

TEST_F(ProfilePromptTest, TheBackKeyOrTheScenesEndCancelsOnce) {
    game.input->BackPressed();
    game.Step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    // Further frames, in which the closing panel could answer a second time.
    game.Step(2);
    EXPECT_EQ(answers.size(), 1u);

    prompt->Ask([this](std::optional<std::string> name) { answers.push_back(name); });
    game.Step();
    // Destroying the panel from outside stands for the end of a scene, which takes its objects
    // along without any key or button. The waiting callback must still get its empty answer.
    game.engine.Destroy(prompt->Panel());
    game.Step();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::nullopt);
}

// Online, the prompt says that the name is shown on the world board and lets the player stay unlisted.
TEST(ProfilePrompt, OnlineItOffersTheWorldBoardsListingWithItsWords) {
    GameWorld game;
    game.render->SetBackend(
        std::make_unique<HeadlessRenderBackend>(HeadlessRenderBackend::Audience::Counted));
    auto* prompt = game.engine.AddSystem(std::make_unique<ProfilePrompt>(game.engine));
    prompt->Ask([](std::optional<std::string>) {});
    game.Step();
    EXPECT_EQ(game.engine.FindObject("ProfileListed"), nullptr) << "offline there is no world board";
    // Takes the first panel away, so that the next Ask builds a new one with the listing set.
    game.engine.Destroy(prompt->Panel());
    game.Step();

    std::vector<bool> told;
    // The first function tells how the toggle should start, the second is told of changes.
    prompt->SetListing([] { return true; }, [&](bool on) { told.push_back(on); });
    prompt->Ask([](std::optional<std::string>) {});
    game.Step(30);
    auto* listed = game.engine.FindObject("ProfileListed")->GetComponent<Toggle>();
    EXPECT_TRUE(listed->IsOn()) << "as the services have it";
    EXPECT_NE(game.engine.FindObject("ProfileListedHint"), nullptr) << "the words on what is shown";
    listed->SetIsOn(false);
    // Exactly one entry: showing the toggle already on reported nothing, only the change did.
    EXPECT_EQ(told, std::vector<bool>{false});
    KeepPicture(game, "ZINTOR_KEEP_PROFILE_LISTING");
}

} // namespace
