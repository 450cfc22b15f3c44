// Where the system shows no message box (or, in a web page, should not), the dialogs come up as a panel in
// the game, same contract.
#include "services/DialogPanel.h"
#include "harness/GameWorld.h"
#include "platform/services/SdlDialogs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/PanelDialogs.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// The desktop without a message system (SDL's boxes fall back to the panel) and a web page (always the
// panel) show the same panel and answer the same way.
Dialogs* DesktopWithoutMessageBoxes(GameWorld& game) {
    // No display and no video: SDL has no message system here.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    auto* dialogs = game.engine.AddSystem(std::make_unique<SdlDialogs>(game.engine));
    dialogs->SetFallback([&game](const DialogRequest& request, DialogPanel::Reply reply) {
        DialogPanel::Show(game.engine, request, std::move(reply));
    });
    return dialogs;
}

Dialogs* WebPage(GameWorld& game) {
    return game.engine.AddSystem(std::make_unique<PanelDialogs>(game.engine));
}

class DialogPanelTest : public ::testing::TestWithParam<Dialogs* (*)(GameWorld&)> {};

TEST_P(DialogPanelTest, ShowsTheTextsAndButtonsInOrderAndAnswersInALaterFrame) {
    GameWorld game;
    game.engine.GetLog().SetQuiet(true);
    Dialogs* dialogs = GetParam()(game);
    std::vector<std::string> pressed;
    dialogs->Show({"Are you enjoying Zintor?",
                   "",
                   {{"Yes", [&] { pressed.push_back("Yes"); }}, {"No", [&] { pressed.push_back("No"); }}}});
    game.Step();
    SceneObject* first = game.engine.FindObject("DialogButton 1");
    SceneObject* second = game.engine.FindObject("DialogButton 2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    game.Step();
    EXPECT_EQ(first->GetTransform().Child(0)->GetObject().GetComponent<Text>()->GetText(), "Yes");
    EXPECT_EQ(second->GetTransform().Child(0)->GetObject().GetComponent<Text>()->GetText(), "No");
    EXPECT_EQ(game.engine.FindObject("DialogTitle")->GetComponent<Text>()->GetText(),
              "Are you enjoying Zintor?");

    second->GetComponent<Button>()->Click();
    EXPECT_TRUE(pressed.empty()) << "handed on in a later frame";
    game.Step();
    EXPECT_EQ(pressed, std::vector<std::string>{"No"});
    EXPECT_EQ(game.engine.FindObject("DialogButton 1"), nullptr);

    // The back key closes a dialog without a choice.
    dialogs->Show({"t", "m", {{"Yes", [&] { pressed.push_back("Yes"); }}}});
    game.Step(2);
    game.input->BackPressed();
    game.Step(3);
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_EQ(dialogs->Current(), nullptr);
    EXPECT_EQ(game.engine.FindObject("DialogPanel"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(DialogPanel, DialogPanelTest,
                         ::testing::Values(&DesktopWithoutMessageBoxes, &WebPage));

} // namespace
