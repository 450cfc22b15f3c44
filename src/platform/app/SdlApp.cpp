/*
 * Runs the engine in an SDL window. Each Step turns the waiting SDL events into calls on Input,
 * fits the screen to the window, runs one engine frame, swaps the window and paces; Run repeats
 * that until a quit, a stop signal or the frame limit. Pointer positions and screenshots rely on
 * the drawable size that UpdateScreen keeps, so it runs once before any event is handled.
 * Gamepads, the remaining programs and other work that would hold up the first picture wait until
 * that picture has been swapped.
 */
#include "platform/app/SdlApp.h"
#include "platform/app/BrowserPage.h"
#include "platform/app/BrowserVibration.h"
#include "platform/app/GamepadRumble.h"
#include "platform/app/StopSignals.h"

#include "platform/app/PngWriter.h"
#include "platform/app/StatsOverlay.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/GlHeaders.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderWorld.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <utility>

namespace zintor {

namespace {

// A system the engine already has is returned as it is and the arguments are dropped; a Screen
// added beforehand thus keeps its own size until UpdateScreen fits it to the drawable. The engine
// owns the system, the caller gets a plain pointer.
template <class T, class... Args> T* EnsureSystem(Engine& engine, Args&&... args) {
    if (T* existing = engine.GetSystem<T>()) {
        return existing;
    }
    return engine.AddSystem(std::make_unique<T>(std::forward<Args>(args)...));
}

} // namespace

// Opens the window first and hands it to the constructor below, which owns it from then on.
SdlApp::SdlApp(Engine& e, const SdlSettings& s) : SdlApp(e, s, std::make_unique<SdlWindow>(s, e.GetLog())) {}

// Initialisers read settings and opened, not s and w, which are moved from by then. The class must
// therefore declare settings before stats, and opened before window, finishEachFrame and vsyncOn.
// Without stats from the caller, ownStats measures for the overlay.
SdlApp::SdlApp(Engine& e, SdlSettings s, std::unique_ptr<SdlWindow> w)
    : engine(e), settings(std::move(s)), stats(settings.stats ? settings.stats : &ownStats),
      opened(std::move(w)), window(opened->Handle()), finishEachFrame(opened->Offscreen()),
      vsyncOn(opened->VsyncOn()) {
    screen = EnsureSystem<Screen>(engine, settings.width, settings.height);
    input = EnsureSystem<Input>(engine);
    world = EnsureSystem<RenderWorld>(engine);
    overlay = EnsureSystem<StatsOverlay>(engine, *stats);
    // A renderer that cannot be made throws; the window closes with its owner.
    std::unique_ptr<GlRenderBackend> gl = opened->TakeRenderer();
    // The window may bring a renderer of its own; one is made here only when it does not.
    if (!gl) {
        gl = std::make_unique<GlRenderBackend>();
    }
    // Taken before the move: the world owns the renderer from the next line on, while Step still
    // needs it to build the remaining programs after the first frame.
    backend = gl.get();
    world->SetBackend(std::move(gl));
#ifdef __EMSCRIPTEN__
    // In a browser the phone itself vibrates; SDL cannot rumble a browser's gamepads.
    if (!engine.GetService<Haptics>()) {
        // Haptics that were registered earlier win over this default.
        engine.AddService(std::make_unique<BrowserVibration>());
    }
    BrowserPage::WatchTouches();
#endif
    // Sets the drawable size before the first Step, whose events are converted with it before that
    // Step reaches its own UpdateScreen.
    UpdateScreen();
    lastCounter = SDL_GetPerformanceCounter();
    nextFrameCounter = lastCounter;
}

SdlApp::~SdlApp() {
    if (rumble) {
        rumble->Detach(); // the service outlives this driver and its controllers
    }
    for (const auto& [id, controller] : controllers) {
        SDL_GameControllerClose(controller);
    }
    // Quits the subsystem only when StartGamepads managed to start it, and only after its
    // controllers are closed.
    if (gamepadsOn) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // The GL objects go while their context still exists; the world draws headless from now on.
    world->SetBackend(nullptr);
    // Gives the screen saver back only when UpdateScreen had turned it off.
    if (screensaverOff) {
        SDL_EnableScreenSaver();
    }
}

// Scales window units to drawable pixels and flips y. With a window of 800 x 600 and a drawable of
// 1600 x 1200, the point (100, 50) becomes (200, 1100). The floor of 1 keeps a window without size
// from dividing by zero.
Vector2 SdlApp::WindowToDrawable(float x, float y) const {
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    float sx = float(drawableWidth) / float(std::max(1, windowWidth));
    float sy = float(drawableHeight) / float(std::max(1, windowHeight));
    // SDL counts from the top; the game from the bottom.
    return {x * sx, float(drawableHeight) - y * sy};
}

// Maps SDL's finger ids to small ones that are used again once free: with 0 and 2 held, the next
// finger gets 1, unless the mouse holds that. Returns -1 for a finger not in the map when create
// is false.
int SdlApp::FingerFor(int64_t sdlFinger, bool create) {
    if (auto it = fingers.find(sdlFinger); it != fingers.end()) {
        return it->second;
    }
    if (!create) {
        return -1;
    }
    // The lowest id that no finger holds (and not the mouse's while its button is down).
    int id = 0;
    for (;; ++id) {
        bool taken =
            (mouseDown && id == Input::kMouseFinger) ||
            std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == id; });
        if (!taken) {
            break;
        }
    }
    fingers[sdlFinger] = id;
    return id;
}

void SdlApp::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        engine.RequestQuit(0);
        break;
    case SDL_KEYDOWN:
        // Ctrl+Q is tested before text entry, so it quits even while a field takes the keyboard.
        // Outside a field key repeats are dropped, so holding Space gives one tap.
        if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL)) {
            engine.RequestQuit(0);
        } else if (input->WantsText()) {
            HandleTextKey(event.key.keysym.sym, event.key.repeat != 0);
        } else if (!event.key.repeat) {
            HandleKey(event.key.keysym.sym, EventSeconds(event.key.timestamp));
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // For this event SDL's which is a device index; in the other controller events it is the
        // instance id, the key of controllers and sticks.
        OpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // A pad that could not be opened has no entry here, so its removal closes nothing.
        if (auto it = controllers.find(event.cdevice.which); it != controllers.end()) {
            SDL_GameControllerClose(it->second);
            controllers.erase(it);
        }
        sticks.erase(event.cdevice.which);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            auto axis = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? StickDirections::Axis::X
                                                                      : StickDirections::Axis::Y;
            // SDL's axis values run from -32768 to 32767, so the quotient lies between about -1
            // and 1. The stick's state is made at its first motion, and input hears of a motion
            // only when Moved yields a direction.
            if (auto direction = sticks[event.caxis.which].Moved(axis, float(event.caxis.value) / 32767.0f)) {
                input->DirectionPressed(*direction);
            }
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
            input->TapKeyPressed(EventSeconds(event.cbutton.timestamp));
        } else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                   event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
            input->BackPressed();
        } else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_UP) {
            input->DirectionPressed(Input::Direction::Up);
        } else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) {
            input->DirectionPressed(Input::Direction::Down);
        } else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) {
            input->DirectionPressed(Input::Direction::Left);
        } else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
            input->DirectionPressed(Input::Direction::Right);
        }
        break;
    case SDL_TEXTINPUT:
        input->TextTyped(event.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as a mouse with the id SDL_TOUCH_MOUSEID; taking those as well
        // would press twice for one finger, since the finger events below already report it.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
            !AnyRealTouch() && !mouseDown) {
            mouseDown = true;
            input->PointerDown(Input::kMouseFinger,
                               WindowToDrawable(float(event.button.x), float(event.button.y)),
                               EventSeconds(event.button.timestamp));
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown && event.motion.which != SDL_TOUCH_MOUSEID) {
            input->PointerMove(Input::kMouseFinger,
                               WindowToDrawable(float(event.motion.x), float(event.motion.y)));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // Only a press that was passed on gets a release. After a cancel by focus loss or
        // background mouseDown is false, and a late release is ignored.
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown) {
            mouseDown = false;
            input->PointerUp(Input::kMouseFinger,
                             WindowToDrawable(float(event.button.x), float(event.button.y)));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    // On a drawable of 1000 x 800 a touch at (0.25, 0.25) lands at (250, 600), counted from the
    // bottom.
    case SDL_FINGERUP: {
        // Touch positions are fractions of the window, top first.
        Vector2 p{event.tfinger.x * float(drawableWidth), (1 - event.tfinger.y) * float(drawableHeight)};
        int id = FingerFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        // A motion or release of a finger that SetBackground has cancelled finds no id and is
        // dropped; only a new touch makes one.
        if (id < 0) {
            break;
        }
        if (event.type == SDL_FINGERDOWN) {
            double at = EventSeconds(event.tfinger.timestamp);
#ifdef __EMSCRIPTEN__
            // SDL stamps a touch when the browser hands it over, at the browser's next frame; judged when
            // the finger landed, as the desktop judges its taps.
            at -= BrowserPage::TouchLateBy(event.tfinger.fingerId);
#endif
            input->PointerDown(id, p, at);
        } else if (event.type == SDL_FINGERMOTION) {
            input->PointerMove(id, p);
        } else {
            input->PointerUp(id, p);
            // The id becomes free only after its PointerUp, so no new finger can take it while the
            // old one is still down for Input.
            fingers.erase(event.tfinger.fingerId);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown) {
            // The release will never come to us: the press ends without a tap.
            mouseDown = false;
            input->PointerCancel(Input::kMouseFinger);
        }
        // Losing focus and being minimised or hidden can arrive as separate events, so Interrupted
        // may be called more than once for one departure.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN) {
            input->Interrupted();
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetBackground(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetBackground(false);
        break;
    default:
        break;
    }
}

// SDL's millisecond stamps as seconds: 2500 becomes 2.5. Step converts SDL_GetTicks the same way
// for MarkInputTime, which keeps both on one clock.
double SdlApp::EventSeconds(uint32_t timestamp) {
    return double(timestamp) / 1000.0;
}

// Gets first presses only, and only while no field wants text. The time matters to the tap keys
// alone.
void SdlApp::HandleKey(SDL_Keycode key, double at) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        input->BackPressed();
        break;
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        input->TapKeyPressed(at);
        break;
    case SDLK_UP:
        input->DirectionPressed(Input::Direction::Up);
        break;
    case SDLK_DOWN:
        input->DirectionPressed(Input::Direction::Down);
        break;
    case SDLK_LEFT:
        input->DirectionPressed(Input::Direction::Left);
        break;
    case SDLK_RIGHT:
        input->DirectionPressed(Input::Direction::Right);
        break;
    case SDLK_F3:
        overlay->Toggle();
        break;
    case SDLK_F11:
        ToggleFullscreen();
        break;
    case SDLK_F12:
        screenshotRequested = true;
        // Only notes the wish: Step takes the picture once the engine has drawn the frame and
        // before the window is swapped.
        break;
    default:
        break;
    }
}

// Keys not listed here do nothing while a field has the keyboard, so the arrows, F3, F11 and F12
// are out of use until typing ends.
void SdlApp::HandleTextKey(SDL_Keycode key, bool repeat) {
    // Typing: the characters come as text input; Space and Enter write into the field and place no tube.
    switch (key) {
    case SDLK_BACKSPACE:
        input->EditKeyPressed(Input::EditKey::Backspace); // held down, it goes on deleting
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (!repeat) {
            input->EditKeyPressed(Input::EditKey::Enter);
        }
        break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        if (!repeat) {
            input->BackPressed(); // the field's panel takes it as cancel
        }
        break;
    default:
        break;
    }
}

void SdlApp::ToggleFullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of plain SDL_WINDOW_FULLSCREEN, so the whole
    // mask is compared; a test for nonzero would take one mode for the other.
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine.GetLog().Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
    }
    UpdateScreen();
}

// Takes a device index, which is good only for opening; the map is keyed by the instance id, which
// stays with the pad while it is connected.
void SdlApp::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine.GetLog().Warning(std::string("cannot open a gamepad: ") + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (controllers.count(id)) {
        // SDL counts the opens of a pad, so this close gives back the second one and the pad in
        // the map stays open.
        SDL_GameControllerClose(controller); // already open: SDL reports pads present at start twice
        return;
    }
    controllers[id] = controller;
    engine.GetLog().Info(std::string("gamepad connected: ") + (SDL_GameControllerName(controller)
                                                                   ? SDL_GameControllerName(controller)
                                                                   : "unnamed"));
}

// The stamp is only as fine as a second, so a name already in use gets a number: the second
// picture of the same second ends in -2, the third in -3.
std::filesystem::path SdlApp::NextScreenshotPath() const {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path path = settings.screenshotFolder / (std::string("zintor-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path =
            settings.screenshotFolder / (std::string("zintor-") + stamp + "-" + std::to_string(n) + ".png");
    }
    return path;
}

// Carries state both ways: the window's size goes to the screen, and what the game wants of text
// input and the screen saver goes to SDL. While the window has no size it returns early, and those
// wishes wait too.
void SdlApp::UpdateScreen() {
    int newWidth = 0, newHeight = 0;
    SDL_GL_GetDrawableSize(window, &newWidth, &newHeight);
    if (newWidth < 1 || newHeight < 1) {
        return; // minimised: nothing is drawn, and the last real size stays the screen's
    }
    drawableWidth = newWidth;
    drawableHeight = newHeight;
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // Drawable pixels per window unit: 1600 over 800 gives 2.
    float scale = float(drawableWidth) / float(std::max(1, windowWidth));
    if (drawableWidth != screen->Width() || drawableHeight != screen->Height() ||
        scale != screen->PixelScale()) {
        screen->Resize(drawableWidth, drawableHeight, scale);
    }
    // textInputOn holds what SDL was last told, so SDL is called only on a change and not every
    // frame. The screen saver below works the same way.
    if (input->WantsText() != textInputOn) {
        textInputOn = input->WantsText();
        textInputOn ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    if (screen->KeepAwake() != screensaverOff) {
        screensaverOff = screen->KeepAwake();
        screensaverOff ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    if (screen->TakeFullscreenRequest()) {
        BrowserPage::RequestFullscreen(); // the desktop's window keeps its mode (--fullscreen, F11)
    }
#ifdef __EMSCRIPTEN__
    // A phone's notch and home bar, as the page measures them, unless a device is simulated.
    if (!screen->SafeAreaSimulated()) {
        Rectangle f = BrowserPage::SafeAreaFraction();
        float w = float(drawableWidth), h = float(drawableHeight);
        Rectangle area{std::round(f.x * w), std::round(f.y * h), std::round(f.width * w),
                       std::round(f.height * h)};
        // Whole pixels are compared, so a measurement that rounds to the same area does not set it
        // again.
        if (!(area == screen->SafeArea())) {
            screen->SetSafeArea(area);
        }
    }
#endif
}

// Holds the target rate by sleeping until a deadline that moves on one period a frame. At 60
// frames a second a period is about 16.7 ms, so after 10 ms of work it sleeps about 6.7 ms.
void SdlApp::Pace() {
#ifdef __EMSCRIPTEN__
    return; // the browser's animation frames pace the page; a delay there would only spin
#endif
    int fps = screen->TargetFrameRate();
    // With vsync the swap already waits, and a screenshot run has no need of real time.
    if (vsyncOn || fps <= 0 || settings.screenshot) {
        return;
    }
    uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t period = frequency / uint64_t(fps);
    uint64_t now = SDL_GetPerformanceCounter();
    // Counted from the last deadline, not from now, so a small delay shortens the next wait and
    // the average rate holds.
    nextFrameCounter += period;
    if (nextFrameCounter > now) {
        // To the deadline itself, not to whole milliseconds (which lose most of one every frame).
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(int64_t(double(nextFrameCounter - now) * 1e9 / double(frequency))));
    } else if (now - nextFrameCounter > period) {
        // Only a delay of more than one period gets here: at 60 frames a second, 5 ms late keeps
        // the schedule, while 40 ms late starts it afresh.
        nextFrameCounter = now; // fell behind: do not rush to catch up
    }
}

// True only when the file was written; either failure is logged as a warning, and the caller
// decides whether it counts against the run.
bool SdlApp::WriteScreenshot(const std::filesystem::path& path) {
    std::vector<uint8_t> rgb;
    std::string error;
    if (!world->ReadScreen({0, 0, float(drawableWidth), float(drawableHeight)}, rgb)) {
        error = "cannot read the window's pixels";
    } else if (WritePng(path, drawableWidth, drawableHeight, rgb, error)) {
        engine.GetLog().Info("screenshot written to " + path.string());
        return true;
    }
    engine.GetLog().Warning("screenshot: " + error);
    return false;
}

void SdlApp::SwapWindow() {
    // Lives to the end of the function, so what the swap and glFinish allocate is counted as the
    // driver's.
    DriverAllocations driver;
    SDL_GL_SwapWindow(window);
    if (finishEachFrame) {
        // Blocks until GL has carried out the frame's commands, so with an offscreen window their
        // cost falls into this frame instead of piling up.
        glFinish();
    }
}

// Going to the background ends each press with a cancel, so none stays down and none becomes a
// tap. A repeated event for the same state changes nothing.
void SdlApp::SetBackground(bool toBackground) {
    if (toBackground == background) {
        return;
    }
    background = toBackground;
    if (background) {
        input->Interrupted();
        for (const auto& [sdlId, id] : fingers) {
            input->PointerCancel(id);
        }
        fingers.clear();
        if (mouseDown) {
            mouseDown = false;
            input->PointerCancel(Input::kMouseFinger);
        }
    } else {
        // Step then counts one ordinary frame instead of the whole absence: after 30 seconds away
        // the game moves on by 1/60 second.
        resumeClock = true;
    }
}

// Runs one frame; false means the run is over. The limit is tested here as well as after the
// frame, so a further call after the end runs nothing.
bool SdlApp::Step() {
    if (engine.QuitRequested() || StopSignals::Received() || FrameLimitReached()) {
        return false;
    }
    // Begins before the events, so that handling them counts as part of the frame.
    stats->BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
    }
    if (background) {
#ifndef __EMSCRIPTEN__
        SDL_Delay(10); // nothing to draw; a desktop loop should not spin meanwhile (a browser waits itself)
#endif
        // Skipped frames do not add to framesRun, so time in the background uses up neither the
        // frame limit nor the recorded frame times.
        return !engine.QuitRequested();
    }
    UpdateScreen();
    uint64_t now = SDL_GetPerformanceCounter();
    float frameTime = float(double(now - lastCounter) / double(SDL_GetPerformanceFrequency()));
    lastCounter = now;
    // A screenshot run takes fixed steps, so its picture does not depend on the machine's speed.
    // The first frame would otherwise include the time since construction.
    if (settings.screenshot || framesRun == 0 || resumeClock) {
        frameTime = 1.0f / 60.0f;
        resumeClock = false;
    }
    // Recorded times come last and override the fixed step too. The limit check at the top keeps
    // the index in range.
    if (!settings.frameTimes.empty()) {
        frameTime = settings.frameTimes[framesRun];
    }
    // On the clock of the events' timestamps (SDL's milliseconds), so that a tap is placed within the
    // frame: the tube stops where it was when the finger went down, not where this frame finds it.
    input->MarkInputTime(EventSeconds(SDL_GetTicks()));
    engine.Frame(frameTime);
    ++framesRun;
    // Tested after the count went up: with maxFrames 1 the first frame is already the last, and
    // its screenshot is taken in this same Step.
    bool last = FrameLimitReached();
    if (last && settings.screenshot && !WriteScreenshot(*settings.screenshot)) {
        exitStatus = 1;
    }
    // Clears the request whatever comes of it; a failure here is only logged and leaves the exit
    // status alone.
    if (std::exchange(screenshotRequested, false)) {
        WriteScreenshot(NextScreenshotPath());
    }
    SwapWindow();
    stats->NoteEngineFrame(engine);
    stats->EndFrame();
    if (framesRun == 1) {
        stats->FirstFramePresented();
        // Pads already plugged in announce themselves when the subsystem starts, by the next frame's events.
        StartGamepads();
        if (afterFirstFrame) {
            // The member is emptied before the work runs, so the work and what it holds are
            // released right afterwards.
            std::exchange(afterFirstFrame, nullptr)();
        }
        // The first frame did not wait for the programs it does not draw with; the next ones will not either.
        backend->BuildAllPrograms();
        backend->MakeSceneImages();
    }
    Pace();
    return !engine.QuitRequested() && !last;
}

void SdlApp::StartGamepads() {
    // Without gamepads the game still plays: touch, mouse and keys.
    gamepadsOn = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
#ifndef __EMSCRIPTEN__
    // Haptics already registered are kept; rumble then stays null and the destructor has nothing
    // to detach. The service gets the map's address, so it also reaches pads that are opened
    // later.
    if (gamepadsOn && !engine.GetService<Haptics>()) {
        rumble = engine.AddService(std::make_unique<GamepadRumble>(&controllers));
    }
#endif
}

// Runs the work at once when a frame has been run, otherwise keeps it for the end of the first
// Step. One piece can wait: a second call before then replaces the first.
void SdlApp::AfterFirstFrame(std::function<void()> work) {
    if (framesRun >= 1) {
        work();
    } else {
        afterFirstFrame = std::move(work);
    }
}

// A maxFrames of 0 sets no limit. With both limits set the smaller wins: 100 frames allowed and 40
// recorded end the run after 40.
bool SdlApp::FrameLimitReached() const {
    return (settings.maxFrames > 0 && framesRun >= settings.maxFrames) ||
           (!settings.frameTimes.empty() && framesRun >= settings.frameTimes.size());
}

int SdlApp::Run() {
    while (Step()) {
    }
    // Closes the last frame's wall time, which no further BeginFrame will end.
    stats->Finish();
    // A failed final screenshot outranks the engine's own exit code.
    return exitStatus != 0 ? exitStatus : engine.ExitCode();
}

} // namespace zintor
