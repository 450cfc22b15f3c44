#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace zintor {

class FrameStats;
class GlRenderBackend;
class Log;

struct SdlSettings {
    /// Window size in window points (drawn at the drawable size on high-DPI screens).
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Zintor";
    /// Stop after this many frames; 0 runs until the window is closed.
    uint64_t maxFrames = 0;
    /// After maxFrames frames, write the window's pixels here as PNG, then stop. Frames then last
    /// exactly 1/60 s of game time, so the picture is the same on every run.
    std::optional<std::filesystem::path> screenshot;
    /// The window's class (X11) and application id (Wayland): the desktop entry's id, so that a dock
    /// matches the window to its entry and icon. Empty leaves SDL's default (the executable's name). The
    /// SDL_VIDEO_X11_WMCLASS and SDL_VIDEO_WAYLAND_WMCLASS environment variables still win.
    std::string windowClass;
    /// A PNG shown as the window's icon; a missing or unusable file only costs the icon (a warning).
    std::optional<std::filesystem::path> icon;
    /// When set, each frame (events, the engine's frame, the swap) is measured into it; otherwise into
    /// stats of the window's own, which only its F3 overlay shows.
    FrameStats* stats = nullptr;
    /// Where F12 writes its screenshots (the data folder); the path is logged.
    std::filesystem::path screenshotFolder = ".";
    /// When not empty, frame i lasts frameTimes[i] of game time instead of the time it took (a
    /// recording's frames; the window still paces them), and the window closes after the last of them.
    std::vector<float> frameTimes{};
};

/// The window and its GL context (OpenGL 3.3 core, or OpenGL ES 3.0 on phones and the web), current on
/// the thread that opened them. Opened on its own, before the game is wired, so that SDL's video start
/// and the context overlap the rest of the start; an SdlApp then attaches the engine to it. Knows
/// nothing of the engine.
class SdlWindow {
public:
    /// Starts SDL video, opens the window (shrunk to fit a real screen, with its icon) and makes its GL
    /// context current, with vsync when the settings ask and the display has it, and makes the renderer
    /// on it; throws std::runtime_error naming what failed, with nothing left open. log receives the
    /// window's notes (a shrunk window, a missing icon).
    SdlWindow(const SdlSettings& settings, Log& log);
    /// Deletes the renderer when nobody took it, the context and the window, and stops SDL video.
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return window; }
    /// Swaps wait for the display's refresh.
    bool VsyncOn() const { return vsyncOn; }
    /// Under SDL_VIDEODRIVER=offscreen, whose swap does not wait for the GPU: each frame must be
    /// finished before the next.
    bool Offscreen() const { return offscreen; }
    /// The renderer made on the context as it opened, for the window's drawable size; null once taken.
    std::unique_ptr<GlRenderBackend> TakeRenderer();

private:
    void SetIcon(const std::filesystem::path& icon);
    /// Shrinks a window size that a real screen cannot show to the largest that it can, same shape.
    void FitToDisplay(int& width, int& height);

    Log& log;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool vsyncOn = false;
    bool offscreen = false;
    /// Made with the context, so that the GL sets up the first frame's images while the game is wired.
    std::unique_ptr<GlRenderBackend> renderer;
};

} // namespace zintor
