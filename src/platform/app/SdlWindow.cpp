#include "platform/app/SdlWindow.h"

#include "platform/app/PngReader.h"
#include "platform/core/Log.h"
#include "platform/render/GlHeaders.h"
#include "platform/render/GlRenderBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zintor {

namespace {

void RequestContext() {
#if ZINTOR_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene has a depth buffer of its own (GlRenderBackend draws it off the screen); the window
    // only takes the finished picture and the interface, which test no depth: one would be memory unused.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

} // namespace

SdlWindow::SdlWindow(const SdlSettings& settings, Log& l) : log(l) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touches arrive as touches; the mouse is handled on its own, so neither is doubled.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!settings.windowClass.empty()) {
        // SDL 2.26 reads the class from these variables when video starts; a value the player set wins.
        setenv("SDL_VIDEO_X11_WMCLASS", settings.windowClass.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.windowClass.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    RequestContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    int width = std::max(1, settings.width), height = std::max(1, settings.height);
    FitToDisplay(width, height);
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, flags);
    if (!window) {
        std::string message = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(message);
    }
#ifndef __EMSCRIPTEN__
    // A page has no window icon (its icons are the page's own); leaving it out of the web build leaves
    // out SDL's surface converters and the PNG reader too, a tenth of the download.
    if (settings.icon) {
        SetIcon(*settings.icon);
    }
#endif
    context = SDL_GL_CreateContext(window);
    if (!context) {
        std::string message = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(message);
    }
    SDL_GL_MakeCurrent(window, context);
    vsyncOn = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    // SDL starts with text input on; it is on only while a text field has the focus.
    SDL_StopTextInput();
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    if (offscreen) {
        vsyncOn = false; // a pbuffer has no display to wait for
    }
    try {
        renderer = std::make_unique<GlRenderBackend>(true);
    } catch (...) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
}

SdlWindow::~SdlWindow() {
    renderer.reset(); // its GL objects go while the context exists
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<GlRenderBackend> SdlWindow::TakeRenderer() {
    return std::move(renderer);
}

void SdlWindow::SetIcon(const std::filesystem::path& icon) {
    std::string error;
    std::optional<RgbaImage> image = ReadPng(icon, error);
    if (!image) {
        log.Warning("no window icon: " + error);
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        image->pixels.data(), image->width, image->height, 32, image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log.Warning(std::string("no window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

void SdlWindow::FitToDisplay(int& width, int& height) {
    // The off-screen driver's display is a made-up size; only a real screen limits the window.
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_Rect bounds{};
    if ((driver && std::string(driver) == "offscreen") || SDL_GetDisplayUsableBounds(0, &bounds) != 0 ||
        bounds.w < 1 || bounds.h < 1 || (width <= bounds.w && height <= bounds.h)) {
        return;
    }
    // Scaled down as a whole, so a portrait window stays portrait.
    double scale = std::min(double(bounds.w) / width, double(bounds.h) / height);
    int fittedWidth = std::max(1, int(width * scale)), fittedHeight = std::max(1, int(height * scale));
    log.Info("window of " + std::to_string(width) + "x" + std::to_string(height) + " shrunk to " +
             std::to_string(fittedWidth) + "x" + std::to_string(fittedHeight) + " to fit the screen");
    width = fittedWidth;
    height = fittedHeight;
}

} // namespace zintor
