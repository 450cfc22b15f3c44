// The local game services' own screens: the name prompt with its text field, and the leaderboard.
#include "harness/GameWorld.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "services/LeaderboardScreen.h"
#include "services/ProfilePrompt.h"
#include "ui/OverlayRasteriser.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// Checks two screens by reading their scene objects after stepped frames. The leaderboard is
// filled from a list of entries and its rows are read back one by one, while the prompt is fed
// typed text and edit keys through the game's input and reports through a callback the fixture
// collects. Texts are looked up by object name, either in the whole scene or among one object's
// direct children, and a missing object reads as "(none)".
std::string TextOf(Engine& engine, const std::string& name, SceneObject* under = nullptr) {
    SceneObject* found = nullptr;
    if (under) {
        // Each row has children with the same names, such as "Rank" and "Score", so a search of
        // the whole scene could not tell which row it had found.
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
    // Scores fall from 500 to 260, so the list is already in order. Names repeat in threes, the
    // third being empty, and five entries share each date: i = 24 gives 2026-12-14.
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
        // Row objects are numbered from 1 while i starts at 0, so the first index without a row is
        // kShownRows itself.
        if (i >= LeaderboardScreen::kShownRows) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(TextOf(game.engine, "Rank", row), std::to_string(i + 1) + ".");
        EXPECT_EQ(TextOf(game.engine, "Score", row), std::to_string(entries[i].score));
        // An entry without a name shows a placeholder text, not a blank.
        EXPECT_EQ(TextOf(game.engine, "Name", row), entries[i].name.empty() ? "***No Text" : entries[i].name);
        EXPECT_EQ(TextOf(game.engine, "Date", row), entries[i].date);
        bool marked = row->GetComponent<Image>()->colour.a > 0.2f;
        EXPECT_EQ(marked, entries[i].name == "Żaneta");
    }
    // Signed out, nobody's rows are marked; with nothing played the screen says so.
    screen->Show(entries, "");
    game.Step();
    EXPECT_LT(game.engine.FindObject("LeaderboardRow 1")->GetComponent<Image>()->colour.a, 0.2f);
    screen->Show({}, "Żaneta");
    game.Step();
    EXPECT_NE(game.engine.FindObject("LeaderboardEmpty"), nullptr);
    // Showing an empty list has to remove the rows of the earlier list as well as add the notice.
    EXPECT_EQ(game.engine.FindObject("LeaderboardRow 1"), nullptr);
    screen->Close();
    game.Step();
    EXPECT_EQ(screen->Panel(), nullptr);
}

class ProfilePromptTest : public ::testing::Test {
protected:
    ProfilePromptTest() {
        prompt = game.engine.AddSystem(std::make_unique<ProfilePrompt>(game.engine));
        prompt->Ask([this](std::optional<std::string> name) { answers.push_back(name); });
        game.Step();
        field = game.engine.FindObject("ProfileName")->GetComponent<TextField>();
    }
    void Type(const std::string& text, std::vector<Input::EditKey> keys = {}) {
        // The text goes in before the keys and all within one frame. Passing an empty text sends
        // the keys alone.
        game.input->TextTyped(text);
        for (Input::EditKey key : keys) {
            game.input->EditKeyPressed(key);
        }
        game.Step();
    }

    GameWorld game;
    ProfilePrompt* prompt;
    TextField* field;
    // One element for each time the callback ran; nullopt stands for a cancelled prompt.
    std::vector<std::optional<std::string>> answers;
};

TEST_F(ProfilePromptTest, TypedUtf8IsEditedCappedAndSubmittedWithEnter) {
    EXPECT_TRUE(field->Focused());
    EXPECT_TRUE(game.input->WantsText()) << "the keyboard's text input is on";
    Type("Zoë\x01 Ł");
    EXPECT_EQ(field->Value(), "Zoë Ł") << "control bytes are dropped";
    // The two presses take the Ł and the space before it. Ł is two bytes in UTF-8, so deleting by
    // byte would have left "Zoë " with its space.
    Type("", {Input::EditKey::Backspace, Input::EditKey::Backspace});
    EXPECT_EQ(field->Value(), "Zoë") << "backspace takes whole characters";
    // The displayed text carries a caret at its end that is not part of the value.
    EXPECT_EQ(field->display->GetText(), "Zoë|");
    Type(std::string(40, 'x'));
    // The limit counts characters, not bytes: 3 + 40 = 43 were offered, and "Zoë" alone is 3
    // characters in 4 bytes.
    EXPECT_EQ(Utf8::Decode(field->Value()).size(), LocalGameServices::kMaxNameLength);
    KeepPicture(game, "ZINTOR_KEEP_PROFILE_PROMPT");
    field->SetValue("   ");
    Type("", {Input::EditKey::Enter});
    EXPECT_TRUE(answers.empty()) << "a name of spaces is no name";
    // The refused Enter left the prompt open, so this one answers the same question. The trailing
    // space is trimmed from the answer.
    field->SetValue("Zoë ");
    Type("", {Input::EditKey::Enter});
    ASSERT_EQ(answers.size(), 1u);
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
    // The extra frames would bring out a second cancel from the panel's removal, which counts as a
    // cancel by itself, as the next part shows.
    game.Step(2);
    EXPECT_EQ(answers.size(), 1u);

    prompt->Ask([this](std::optional<std::string> name) { answers.push_back(name); });
    game.Step();
    // Destroys the panel from outside, without any key, as happens when its scene ends.
    game.engine.Destroy(prompt->Panel());
    game.Step();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::nullopt);
}

} // namespace
