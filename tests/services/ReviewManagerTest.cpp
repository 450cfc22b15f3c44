// The review prompts: three dialogs, their texts and button order, and where each button leads.
#include "services/ReviewManager.h"
#include "harness/GameWorld.h"
#include "platform/services/RecordingUrlOpener.h"
#include "platform/services/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// Walks the review prompts through scripted dialogs and checks what was shown and which addresses
// were opened. The fixture adds the dialogs and a recording URL opener to the engine, then creates
// the manager and gives it a mail and a store address. A test calls ShowDialog, steps a frame so
// the first dialog appears, and presses buttons by label; each choice takes effect in later
// frames, so stepping between presses is required.
std::vector<std::string> Labels(const DialogRequest& dialog) {
    std::vector<std::string> labels;
    for (const DialogButton& b : dialog.buttons) {
        labels.push_back(b.label);
    }
    return labels;
}

class ReviewTest : public ::testing::Test {
protected:
    ReviewTest() {
        game.engine.GetLog().SetQuiet(true);
        dialogs = game.engine.AddSystem(std::make_unique<ScriptedDialogs>(game.engine));
        opener = game.engine.AddSystem(std::make_unique<RecordingUrlOpener>(game.engine.GetLog()));
        review = game.Object("ReviewManager")->AddComponent<ReviewManager>();
        review->contactEmail = "hello@example.org";
        review->androidUrl = "https://example.org/store/zintor";
    }
    /// Presses label on the dialog on screen and lets the frames pass in which the choice is handed on
    /// and the next dialog (if any) comes up.
    void Press(const std::string& label) {
        ASSERT_TRUE(dialogs->Press(label)) << label;
        game.Step(2);
    }

    GameWorld game;
    ScriptedDialogs* dialogs;
    RecordingUrlOpener* opener;
    ReviewManager* review;
};

TEST_F(ReviewTest, EachAnswerLeadsWhereItShouldWithTheTextsAndOrderAsShown) {
    const std::string title = "Are you enjoying Zintor?";
    struct Case {
        std::vector<std::string> presses;
        std::vector<std::string> lastLabels; // of the last dialog shown
        std::string lastMessage;
        // Counts the opening question too. {"No", "Yes"} gives 2, because the second press answers
        // the contact dialog and brings up no third.
        size_t dialogsShown;
        std::vector<std::string> opened;
    };
    const std::string rateMessage = "Would you mind taking a moment to rate the game?";
    const std::string contactMessage = "Would you like to discuss why and help improve the game?";
    const std::vector<std::string> rateLabels = {"Maybe Later", "No, Thanks", "Rate Zintor"};
    // Each row is one path from the opening question. "Yes" leads to the rating dialog, where only
    // "Rate Zintor" opens an address; "No" leads to the contact dialog, where only "Yes" does. An
    // empty path checks the question alone.
    const Case cases[] = {
        {{}, {"Yes", "No"}, "", 1, {}},
        {{"Yes"}, rateLabels, rateMessage, 2, {}},
        {{"Yes", "Rate Zintor"}, rateLabels, rateMessage, 2, {"https://example.org/store/zintor"}},
        {{"Yes", "Maybe Later"}, rateLabels, rateMessage, 2, {}},
        {{"Yes", "No, Thanks"}, rateLabels, rateMessage, 2, {}},
        {{"No"}, {"Yes", "No"}, contactMessage, 2, {}},
        {{"No", "Yes"}, {"Yes", "No"}, contactMessage, 2, {"mailto:hello@example.org"}},
        {{"No", "No"}, {"Yes", "No"}, contactMessage, 2, {}},
    };
    for (const Case& c : cases) {
        std::string path;
        for (const std::string& p : c.presses) {
            path += p + " > ";
        }
        SCOPED_TRACE(path);
        // All cases share one fixture, so both records are emptied before each path; otherwise the
        // counts would include earlier ones.
        dialogs->shown.clear();
        opener->opened.clear();
        review->ShowDialog();
        EXPECT_TRUE(dialogs->shown.empty()) << "nothing is on screen inside the call";
        game.Step();
        for (const std::string& press : c.presses) {
            Press(press);
        }
        // Stops the test on a wrong count, and since every case expects at least one dialog, the
        // first and last elements read below exist.
        ASSERT_EQ(dialogs->shown.size(), c.dialogsShown);
        for (const DialogRequest& d : dialogs->shown) {
            EXPECT_EQ(d.title, title);
        }
        EXPECT_EQ(dialogs->shown[0].message, "") << "the question has an empty message";
        // An answered dialog stays in the record, so the last one can be examined even after its
        // button was pressed.
        EXPECT_EQ(Labels(dialogs->shown.back()), c.lastLabels);
        EXPECT_EQ(dialogs->shown.back().message, c.lastMessage);
        EXPECT_EQ(opener->opened, c.opened);
        // Paths such as {} or {"Yes"} end with a dialog still open. It is closed here so that the
        // next case starts with none on screen.
        if (dialogs->Current()) {
            dialogs->Dismiss();
            game.Step(2);
        }
        ASSERT_EQ(dialogs->Current(), nullptr);
    }
}

TEST_F(ReviewTest, TheChoiceIsHandedOnAFrameLaterAndClosingADialogDoesNothing) {
    review->ShowDialog();
    game.Step();
    // Presses the double directly, because the fixture's own Press steps two frames and would hide
    // the delay measured here.
    ASSERT_TRUE(dialogs->Press("No"));
    EXPECT_EQ(dialogs->shown.size(), 1u) << "the handler does not run inside the press";
    // The first frame after the press takes the old dialog away, and the second brings up the
    // contact dialog.
    game.Step();
    EXPECT_EQ(dialogs->Current(), nullptr);
    game.Step();
    ASSERT_EQ(dialogs->shown.size(), 2u);

    dialogs->Dismiss();
    // Three frames are more than a pressed choice needs to bring up its next dialog, so an
    // unchanged count shows that dismissing led nowhere.
    game.Step(3);
    EXPECT_EQ(dialogs->Current(), nullptr);
    EXPECT_EQ(dialogs->shown.size(), 2u);
    EXPECT_TRUE(opener->opened.empty());

    // An empty address writes to no one in particular: the bare mail link.
    review->contactEmail = "";
    review->ShowDialog();
    game.Step();
    Press("No");
    Press("Yes");
    EXPECT_EQ(opener->opened, std::vector<std::string>{"mailto:"});
}

} // namespace
