// The menu's sign-in, sign-out and leaderboards buttons over a scripted game-services double.
#include "services/GameServicesInit.h"
#include "harness/TestWorld.h"
#include "platform/services/ScriptedGameServices.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// Builds a menu of three buttons over a scripted services double and checks which buttons show and
// which calls were made. The double's availability and sign-in result are set before the component
// is created, since its start may already sign in. Tests then step the world, press through the
// component's methods and compare two strings, one made from the buttons' active state and one
// from the recorded calls.
class ServicesButtons {
public:
    ServicesButtons(bool available, bool signInSucceeds) {
        services = world.engine.AddSystem(std::make_unique<ScriptedGameServices>());
        services->available = available;
        services->signInSucceeds = signInSucceeds;
        world.Build([&] {
            init = world.engine.CreateObject("GameServicesInit")->AddComponent<GameServicesInit>();
            init->signInButton = world.engine.CreateObject("SignIn");
            init->signOutButton = world.engine.CreateObject("SignOut");
            init->leaderboardsButton = world.engine.CreateObject("Leaderboards");
        });
    }
    /// Which buttons show: sign in, sign out, leaderboards.
    std::string Shown() const {
        // The trailing spaces are part of the result: a signed-out menu gives "in " and a
        // signed-in one "out board", so expected values must keep them.
        return std::string(init->signInButton->ActiveSelf() ? "in " : "") +
               (init->signOutButton->ActiveSelf() ? "out " : "") +
               (init->leaderboardsButton->ActiveSelf() ? "board" : "");
    }
    std::string Calls() const {
        // Joins the calls in the order they were made: "Initialise auto" and "SignIn" become
        // "Initialise auto, SignIn", and no calls give an empty string.
        std::string all;
        for (const std::string& c : services->calls) {
            all += (all.empty() ? "" : ", ") + c;
        }
        return all;
    }

    TestWorld world;
    ScriptedGameServices* services;
    GameServicesInit* init = nullptr;
};

TEST(GameServicesInit, TheButtonsFollowTheSignedInStateThroughEachPath) {
    struct Case {
        const char* name;
        bool available, succeeds;
        void (GameServicesInit::*press)(); // nullptr: only the start
        std::string shownAfterStart, callsAfter, shownAfter;
    };
    // With services unavailable the start makes no call and leaves all three buttons as created.
    // Pressing sign-in then records only "Initialise auto", yet ends at "out board". With services
    // available, a failed start leaves "in ", and the same press records "SignIn cloudLoad" after
    // the first call.
    const Case cases[] = {
        {"unavailable: creation changes nothing", false, true, nullptr, "in out board", "", "in out board"},
        {"unavailable: sign-in initialises, the event sets the buttons", false, true,
         &GameServicesInit::SignInPressed, "in out board", "Initialise auto", "out board"},
        {"automatic sign-in", true, true, nullptr, "out board", "Initialise auto", "out board"},
        {"automatic sign-in fails", true, false, nullptr, "in ", "Initialise auto", "in "},
        {"sign-in pressed", true, false, &GameServicesInit::SignInPressed, "in ",
         "Initialise auto, SignIn cloudLoad", "in "},
        {"leaderboards while signed out sign in without cloud load, and open nothing", true, false,
         &GameServicesInit::LeaderboardsPressed, "in ", "Initialise auto, SignIn", "in "},
        {"leaderboards while signed in open them all", true, true, &GameServicesInit::LeaderboardsPressed,
         "out board", "Initialise auto, ShowLeaderboards", "out board"},
        {"sign-out hides the leaderboards", true, true, &GameServicesInit::SignOutPressed, "out board",
         "Initialise auto, SignOut", "in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the call record separate. It runs from creation, so
        // callsAfter includes the start's own call as well as those of the press.
        ServicesButtons menu(c.available, c.succeeds);
        menu.world.Step(2);
        EXPECT_EQ(menu.Shown(), c.shownAfterStart);
        if (c.press) {
            (menu.init->*c.press)();
            menu.world.Step(2);
        }
        EXPECT_EQ(menu.Calls(), c.callsAfter);
        EXPECT_EQ(menu.Shown(), c.shownAfter);
    }
}

TEST(GameServicesInit, ALeaderboardsPressWhileSignedOutThatSucceedsShowsTheButtonsButNotTheScreen) {
    ServicesButtons menu(true, false);
    menu.world.Step(2);
    // The automatic sign-in has already failed by now. Changing the result here lets only the
    // sign-in made by the press succeed.
    menu.services->signInSucceeds = true;
    menu.init->LeaderboardsPressed();
    menu.world.Step(2);
    EXPECT_EQ(menu.Shown(), "out board");
    EXPECT_TRUE(menu.services->shownLeaderboards.empty());
    menu.init->LeaderboardsPressed();
    // No frame is stepped after the second press, so the request has to be recorded inside the
    // call itself.
    EXPECT_EQ(menu.services->shownLeaderboards, std::vector<std::string>{""}) << "empty id: all of them";
}

} // namespace
