// The SDL driver's input and quitting, with real SDL events pushed into its queue (offscreen driver).
#include "platform/app/SdlApp.h"
#include "harness/ScratchFolder.h"
#include "harness/TestWorld.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"

#include <SDL2/SDL.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zintor;

namespace {

// Runs an SdlApp on a test world's engine. The helpers only put events into SDL's queue; a test
// then calls Step to have the app take them, and reads the result from Input. Most of what Input
// reports lasts a single frame, so the order of pushes, steps and checks matters.
class SdlAppTest : public ::testing::Test {
protected:
    SdlAppTest() {
        SdlSettings settings;
        settings.width = 200;
        settings.height = 400;
        app = std::make_unique<SdlApp>(world.engine, settings);
        input = world.engine.GetSystem<Input>();
        // Opening the window can raise events of its own, such as a focus change. Pumping first
        // brings them into the queue so that the flush can drop them, and the first Step meets
        // just what the test pushed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // SDL copies the event into its queue, so passing the address of this local parameter is
    // enough.
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and motion and button lay out their coordinates differently, so x
        // and y must go into the member that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, whereas
    // Mouse takes window coordinates.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // Sends a key-down with repeat left at 0, which is a fresh press. No key-up follows, so a test
    // can send the same key again without one.
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        Push(e);
    }
    // Declared before app so that it is destroyed after it: the app was built on this world's
    // engine.
    test::TestWorld world;
    std::unique_ptr<SdlApp> app;
    Input* input;
};

TEST_F(SdlAppTest, TheScreenIsTheDrawableSize) {
    app->Step();
    const Screen* screen = world.engine.GetSystem<Screen>();
    EXPECT_EQ(screen->Width(), app->DrawableWidth());
    EXPECT_EQ(screen->Height(), app->DrawableHeight());
    EXPECT_GT(screen->Width(), 0);
}

TEST_F(SdlAppTest, WorkHeldBackUntilTheFirstFrameRunsOnceItIsPresentedOrAtOnceAfterwards) {
    int held = 0, late = 0;
    app->AfterFirstFrame([&] { ++held; });
    EXPECT_EQ(held, 0);
    app->Step();
    EXPECT_EQ(held, 1);
    // A second frame shows that the held work is run once and then forgotten, not repeated on each
    // frame.
    app->Step();
    EXPECT_EQ(held, 1);
    app->AfterFirstFrame([&] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST_F(SdlAppTest, TheMouseIsFingerZeroWithTheOriginAtTheLowerLeft) {
    float h = float(app->DrawableHeight());
    // The window was asked to be 200 wide, so this turns window coordinates into drawable pixels;
    // it is 1 where the two are the same size.
    float scale = float(app->DrawableWidth()) / 200.0f;
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 100);
    Mouse(SDL_MOUSEBUTTONUP, 50, 100); // pressed and released between two frames: still a tap
    app->Step();
    ASSERT_EQ(input->TouchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).fingerId, 0);
    EXPECT_TRUE(input->GetTouch(0).BeganThisFrame());
    EXPECT_FLOAT_EQ(input->GetTouch(0).position.x, 50 * scale);
    // SDL counts y from the top and Input from the bottom. With a drawable 400 high and a scale of
    // 1, a click at y 100 is read as 300.
    EXPECT_FLOAT_EQ(input->GetTouch(0).position.y, h - 100 * scale);
    // The release was queued together with the press but is shown one frame later: the first frame
    // reads Began, this one Ended, and the next has no touch.
    app->Step();
    ASSERT_EQ(input->TouchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
    app->Step();
    EXPECT_EQ(input->TouchCount(), 0);
}

TEST_F(SdlAppTest, RealTouchesTakeTheLowestFreeIdsAndTheMouseWaitsForThem) {
    float w = float(app->DrawableWidth()), h = float(app->DrawableHeight());
    // SDL's finger ids can be large numbers, and the app must map them to small ones: 9001 becomes
    // 0 and 9002 becomes 1.
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 9002, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10); // ignored while a real touch is down
    app->Step();
    ASSERT_EQ(input->TouchCount(), 2);
    EXPECT_EQ(input->GetTouch(0).fingerId, 0);
    EXPECT_EQ(input->GetTouch(1).fingerId, 1);
    EXPECT_FLOAT_EQ(input->GetTouch(0).position.x, 0.25f * w);
    EXPECT_FLOAT_EQ(input->GetTouch(0).position.y, 0.75f * h);
    Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f);
    // Two steps are needed to free the id: the first reports the lifted finger as Ended, and the
    // second drops it from the list.
    app->Step();
    app->Step();
    Finger(SDL_FINGERDOWN, 9003, 0.1f, 0.1f);
    app->Step();
    ASSERT_EQ(input->TouchCount(), 2);
    // The index is a place in the list, not an id. Finger 9002 is still down and comes first, so
    // the new finger is at index 1 although it has taken id 0.
    EXPECT_EQ(input->GetTouch(1).fingerId, 0) << "id 0 was free again";
}

TEST_F(SdlAppTest, EscapeAndBackAreBackAndQuittingEndsWithStatusZero) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Key(key);
        app->Step();
        EXPECT_TRUE(input->BackPressedThisFrame());
        app->Step();
        EXPECT_FALSE(input->BackPressedThisFrame());
    }
    Key(SDLK_q); // without Ctrl: nothing
    EXPECT_TRUE(app->Step());
    // KMOD_CTRL covers both the left and the right Ctrl bit, and just the left one is set here, so
    // a check that demanded both would miss this press.
    Key(SDLK_q, KMOD_LCTRL);
    EXPECT_FALSE(app->Step());
    // The quit has already been taken by Step, so Run has to return its status here instead of
    // going on with frames; otherwise the test would hang.
    EXPECT_EQ(app->Run(), 0);
}

TEST_F(SdlAppTest, ClosingTheWindowEndsWithStatusZero) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    EXPECT_FALSE(app->Step());
    EXPECT_EQ(app->Run(), 0);
}

} // namespace

namespace {

TEST_F(SdlAppTest, LosingThePlayerIsAnInterruption) {
    struct Case {
        const char* what;
        Uint32 type;
        Uint8 windowEvent;
        Uint32 comingBack; // 0: frames go on meanwhile
    };
    const Case cases[] = {{"focus lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, 0},
                          {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, 0},
                          // No frame runs in the background: the game hears of it on its first frame back.
                          {"to the background", SDL_APP_WILLENTERBACKGROUND, 0, SDL_APP_DIDENTERFOREGROUND}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Event e{};
        e.type = c.type;
        // Written for each case, though it has a meaning just for SDL_WINDOWEVENT. The background
        // case puts 0 there, and its type alone tells what happened.
        e.window.event = c.windowEvent;
        Push(e);
        app->Step();
        if (c.comingBack) {
            SDL_Event back{};
            back.type = c.comingBack;
            Push(back);
            // The interruption is read after this second step, because the step that took the
            // background event ran no frame in which the game could have seen it.
            app->Step();
        }
        EXPECT_TRUE(input->InterruptedThisFrame());
        app->Step();
        EXPECT_FALSE(input->InterruptedThisFrame());
    }
}

TEST_F(SdlAppTest, SpaceAndEnterTapAndRepeatsDoNot) {
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER}) {
        Key(key);
        app->Step();
        EXPECT_TRUE(input->TapKeyPressedThisFrame()) << key;
        EXPECT_EQ(input->TouchCount(), 0) << "a key names no place";
    }
    SDL_Event held{};
    held.type = SDL_KEYDOWN;
    held.key.keysym.sym = SDLK_SPACE;
    // SDL sets repeat on the key-downs that a held key goes on sending, and this is the one thing
    // that tells them from a new press.
    held.key.repeat = 1;
    Push(held);
    app->Step();
    EXPECT_FALSE(input->TapKeyPressedThisFrame());
}

// The name field's keys: while a text field has the focus Backspace deletes (held, it goes on), Enter
// confirms and Escape cancels, and neither Space nor Enter is a tap that would stop a segment; the arrow
// keys move a panel's focus.
TEST_F(SdlAppTest, WhileAFieldTakesTextBackspaceAndEnterEditItAndEscapeIsBack) {
    input->SetWantsText(true); // as a focused field asks
    Key(SDLK_BACKSPACE);
    SDL_Event held{};
    held.type = SDL_KEYDOWN;
    held.key.keysym.sym = SDLK_BACKSPACE;
    held.key.repeat = 1;
    Push(held);
    // A real space bar gives both a key-down and a text event. Just the text event may add a
    // character, so TypedText below must hold one space and not two.
    Key(SDLK_SPACE);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, " ", sizeof(typed.text.text));
    Push(typed);
    Key(SDLK_RETURN);
    app->Step();
    using Edit = Input::EditKey;
    // The events of one frame are kept in order and not merged: the press and its repeat give two
    // Backspaces, then Enter. A repeat counts here, unlike for a tap.
    EXPECT_EQ(input->EditKeys(), (std::vector<Edit>{Edit::Backspace, Edit::Backspace, Edit::Enter}));
    EXPECT_EQ(input->TypedText(), " ");
    EXPECT_FALSE(input->TapKeyPressedThisFrame()) << "typing stops no segment";
    Key(SDLK_ESCAPE);
    app->Step();
    EXPECT_TRUE(input->BackPressedThisFrame());
    // Empty for two reasons: the edits of the frame before do not carry over, and Escape is
    // reported as back and not as an edit.
    EXPECT_TRUE(input->EditKeys().empty());

    // The same keys now take their other meaning: Backspace does nothing, the arrows give
    // directions in the order pressed, and Enter is a tap again.
    input->SetWantsText(false);
    Key(SDLK_BACKSPACE);
    Key(SDLK_DOWN);
    Key(SDLK_LEFT);
    Key(SDLK_RETURN);
    app->Step();
    EXPECT_TRUE(input->EditKeys().empty()) << "no field: nothing to edit";
    EXPECT_EQ(input->Directions(),
              (std::vector<Input::Direction>{Input::Direction::Down, Input::Direction::Left}));
    EXPECT_TRUE(input->TapKeyPressedThisFrame());
}

TEST_F(SdlAppTest, AGamepadPluggedInTapsWithAAndGoesBackWithBOrStart) {
    // The off-screen window never has the focus, and SDL keeps a pad's presses from unfocused windows.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Until the first frame is on the screen the pads are not started (that would slow the start).
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    app->Step();
    ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    // A virtual pad with six axes, the full set of controller buttons and no hats; the result is a
    // device index, negative on failure.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    app->Step(); // hot-plugged: the added event opens it
    // This is the test's own handle, needed to set the buttons. SDL counts the opens of a device,
    // so closing it later does not close the app's.
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);
    // The release is set after the step and so is not seen until the next one. The caller can
    // therefore read the one-frame flags of the press straight after this returns, and must step
    // again before the next press.
    auto press = [&](SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(stick, button, SDL_PRESSED);
        app->Step();
        SDL_JoystickSetVirtualButton(stick, button, SDL_RELEASED);
    };
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(input->TapKeyPressedThisFrame());
    app->Step();
    for (SDL_GameControllerButton back : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START}) {
        press(back);
        EXPECT_TRUE(input->BackPressedThisFrame()) << back;
        app->Step();
    }
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    app->Step(); // unplugged: closed without a fault
    EXPECT_FALSE(input->TapKeyPressedThisFrame());
    // Hints hold for the whole process, so this one is switched off again for the tests that
    // follow.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
}

TEST_F(SdlAppTest, F11TogglesDesktopFullscreenAndTheScreenIsTheDrawableEachTime) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    Screen* screen = world.engine.GetSystem<Screen>();
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "to fullscreen" : "back to a window");
        Key(SDLK_F11);
        app->Step();
        // The desktop flag is made of more than one bit and shares one with ordinary fullscreen.
        // Comparing with the whole mask, and not just with zero, tells the two apart.
        bool isFull =
            (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
        EXPECT_EQ(isFull, full);
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        EXPECT_EQ(screen->Width(), width);
        EXPECT_EQ(screen->Height(), height);
        if (full) {
            SDL_DisplayMode desktop;
            ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
            EXPECT_EQ(width, desktop.w) << "drawn at the whole display's size, not the window's 200 x 400";
            EXPECT_EQ(height, desktop.h);
        }
    }
}

// Does not use the fixture, because the screenshot folder has to be in the settings before the app
// is built.
TEST(SdlAppScreenshot, F12WritesAPictureIntoTheDataFolder) {
    test::TestWorld world;
    SdlSettings settings;
    settings.width = 120;
    settings.height = 200;
    test::ScratchFolder scratch("f12");
    settings.screenshotFolder = scratch.path;
    std::filesystem::path log = settings.screenshotFolder / "zintor.log";
    ASSERT_TRUE(world.engine.GetLog().SetFile(log));
    SdlApp app(world.engine, settings);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&e);
    app.Step();
    std::vector<std::filesystem::path> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(settings.screenshotFolder)) {
        // The log lies in the same folder, so the extension picks out the pictures, and the size
        // check leaves out a file that was created but never filled.
        if (entry.path().extension() == ".png" && entry.file_size() > 0) {
            pictures.push_back(entry.path());
        }
    }
    ASSERT_EQ(pictures.size(), 1u);
    // The engine still has the log open here, so the line is found only if it was flushed when it
    // was written.
    std::ifstream logged(log);
    std::string text((std::istreambuf_iterator<char>(logged)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("screenshot written to " + pictures[0].string()), std::string::npos) << text;
}

} // namespace
