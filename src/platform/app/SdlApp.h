#pragma once

#include "platform/app/AppDriver.h"
#include "platform/app/FrameStats.h"
#include "platform/app/SdlWindow.h"
#include "platform/core/Engine.h"
#include "platform/input/StickDirections.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _SDL_GameController; // NOLINT(bugprone-reserved-identifier): SDL's own name for SDL_GameController
union SDL_Event;

namespace zintor {

class GamepadRumble;
class GlRenderBackend;
class Input;
class RenderWorld;
class Screen;
class StatsOverlay;

/// The frame driver with a window: SDL2 for the window, events and the GL context (OpenGL 3.3 core, or
/// OpenGL ES 3.0 on phones and the web), the GlRenderBackend for drawing. Like HeadlessApp it runs one
/// frame per Step, so no loop blocks the caller. It keeps the engine's Screen at the drawable size,
/// feeds Input from touches and the mouse (finger 0 when no real touch is down; positions in drawable
/// pixels, origin lower left), reports Escape, the Android back key and a gamepad's B or Start as "back",
/// Space, Enter and a gamepad's A as a tap key, the arrow keys and a gamepad's pad as directions (while
/// a text field has the focus: Backspace and Enter edit it, Escape is "back", nothing is a tap), losing
/// focus, minimising and going to the background as an interruption; F3 shows or hides the StatsOverlay (the
/// frame figures, live), F11 toggles desktop fullscreen, F12 writes a screenshot into screenshotFolder; quits
/// with status 0 when the window is closed or Ctrl+Q is pressed, keeps the screen saver off while the Screen
/// asks to keep awake, and paces frames to the Screen's target frame rate (vsync where the display has it).
/// Under SDL_VIDEODRIVER=offscreen every frame is finished before the next (that driver's swap does not wait
/// for the GPU). Adds Screen, Input and RenderWorld to the engine when it has none, the gamepads' rumble (in
/// a browser: the phone's vibration; the pads start once the first frame is shown) as its Haptics when it has
/// none, and the StatsOverlay (after whatever the engine has, so that it draws over the interface).
class SdlApp : public AppDriver {
public:
    /// Opens the window and the GL context; throws std::runtime_error naming what failed.
    SdlApp(Engine& engine, const SdlSettings& settings);
    /// Attaches the engine to a window opened beforehand (with the same settings), whose context is
    /// current on this thread; throws std::runtime_error when the renderer cannot be made on it.
    SdlApp(Engine& engine, SdlSettings settings, std::unique_ptr<SdlWindow> window);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    /// Runs one frame; false once the game asked to quit, the window was closed or the frame limit
    /// (and its screenshot) is reached.
    bool Step();
    /// Steps until Step returns false; the engine's exit code (1 when the screenshot failed).
    int Run() override;
    /// In the background (a hidden browser page, a phone app sent away) Step runs no frame, so the game
    /// stands still, and touches under way are cancelled; back in front, game time goes on from where it
    /// stood instead of jumping by the time away. SDL's own background events do the same.
    void SetBackground(bool background);
    bool InBackground() const { return background; }
    uint64_t FramesRun() const override { return framesRun; }
    /// Drawable size in pixels.
    int DrawableWidth() const { return drawableWidth; }
    int DrawableHeight() const { return drawableHeight; }
    /// Presents the frame drawn last (and waits for it under the offscreen driver). Step does this.
    void SwapWindow();
    GlRenderBackend& Backend() { return *backend; }
    StatsOverlay& Overlay() { return *overlay; }
    /// Runs work once the first frame is on the screen (at once when it already is): what the start
    /// holds back so as not to slow that frame down.
    void AfterFirstFrame(std::function<void()> work);
    /// What each frame is measured into (the settings' stats, or the window's own).
    const FrameStats& Stats() const { return *stats; }
    /// Hands the window back once this driver has run, so that another engine can be attached to it
    /// (opening a window and its context costs more than many frames); the GL objects of this engine
    /// still go when the driver does, while the context is current.
    std::unique_ptr<SdlWindow> ReleaseWindow() { return std::move(opened); }

private:
    /// The frame limit or the last scripted frame is reached.
    bool FrameLimitReached() const;
    void HandleEvent(const SDL_Event& event);
    void HandleKey(int32_t key, double at);
    /// A key pressed while a text field has the focus.
    void HandleTextKey(int32_t key, bool repeat);
    /// An event's timestamp (SDL_GetTicks milliseconds) as seconds on Input's clock.
    static double EventSeconds(uint32_t timestamp);
    void ToggleFullscreen();
    /// Starts SDL's game controllers (which looks through the system's input devices) and their
    /// rumble; held back until the first frame is on the screen.
    void StartGamepads();
    void OpenController(int deviceIndex);
    std::filesystem::path NextScreenshotPath() const;
    void UpdateScreen();
    void Pace();
    bool WriteScreenshot(const std::filesystem::path& path);
    Vector2 WindowToDrawable(float x, float y) const;
    int FingerFor(int64_t sdlFinger, bool create);
    bool AnyRealTouch() const { return !fingers.empty(); }

    Engine& engine;
    SdlSettings settings;
    FrameStats ownStats{false};
    FrameStats* stats = nullptr;
    std::unique_ptr<SdlWindow> opened; // goes after everything below, which it outlives
    SDL_Window* window = nullptr;
    GlRenderBackend* backend = nullptr; // owned by the RenderWorld
    GamepadRumble* rumble = nullptr;    // owned by the engine, as its Haptics
    Screen* screen = nullptr;
    Input* input = nullptr;
    RenderWorld* world = nullptr;
    StatsOverlay* overlay = nullptr;
    std::function<void()> afterFirstFrame;
    std::map<int64_t, int> fingers;                      // SDL finger id -> engine finger id
    std::map<int32_t, _SDL_GameController*> controllers; // by joystick instance id
    std::map<int32_t, StickDirections> sticks;           // the left stick of each, by the same id
    bool gamepadsOn = false;
    bool screenshotRequested = false;
    bool mouseDown = false;
    bool finishEachFrame = false;
    bool screensaverOff = false;
    bool textInputOn = false;
    bool vsyncOn = false;
    bool background = false;
    bool resumeClock = false;
    int drawableWidth = 0;
    int drawableHeight = 0;
    uint64_t framesRun = 0;
    uint64_t lastCounter = 0;
    uint64_t nextFrameCounter = 0;
    int exitStatus = 0;
};

} // namespace zintor
