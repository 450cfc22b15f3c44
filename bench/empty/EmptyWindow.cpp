// The empty window: an SDL2 + GL program that opens the window the game opens (its size, GL 3.3 core,
// double buffered, with depth), clears it once, presents that frame and says so as the game does
// ("first frame presented", with the main thread's CPU time since launch). It links SDL and GL only, so
// it loads no more than a windowed program must: the least any program does before its first picture,
// which bench_start holds the game's start against.
#include "empty/GlWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <cstdio>
#include <ctime>

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

} // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "empty: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = zintor::bench::OpenGlWindow("empty");
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "empty: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.1f, 0.1f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish(); // the offscreen driver's swap does not wait for the picture
    std::fprintf(stderr, "zintor: first frame presented (main-thread CPU since launch: %.1f ms)\n",
                 ThreadCpuMs());
    std::fflush(stderr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
