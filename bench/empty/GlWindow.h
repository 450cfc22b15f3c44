#pragma once

#include <SDL2/SDL.h>

namespace zintor::bench {

/// The window every program of the start's benchmarks opens, as the game does: 540 x 960, resizable,
/// high-DPI aware, for a double-buffered GL 3.3 core context with a 24-bit depth buffer. Null, with
/// SDL's error, when it cannot be had; SDL's video must be initialised.
inline SDL_Window* OpenGlWindow(const char* title) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

} // namespace zintor::bench
