// The game in a window (SDL_VIDEODRIVER=offscreen unless set) against a bare SDL + GL program that opens
// the same window and draws a scene like the game's in play, run in turn as separate processes:
// - start: wall time from launching the process to its first presented frame (both print a line then),
//   and the main thread's CPU time until then (steadier than wall time on a busy machine); the bare
//   program's first frame is a gradient drawn with one small program;
// - main-thread CPU per frame (median of each run's p50 and of its p95), the game with the perfect bot
//   playing. The bare program then draws, with plain GL, what the game draws in its median frame of play
//   and no more (bare/BareScene.h has the counts): as many meshes and triangles, the gradient, the streaks,
//   the bloom's passes at the same image sizes (scene and glow at the drawable's size, the blur at a
//   quarter), and as many interface quads in as many batches. Drawing less (it once drew six meshes and
//   nothing else) would charge the game for the bloom and the interface as if they were waste; what is
//   left between the two is the game's own work (its rules, physics, interface, sound) and how it drives
//   the GL;
// - peak resident memory of each process (the kernel's own count, from wait4);
// - the game's allocations per steady frame from frame 301 on (its --stats report: the frames that load a
//   scene, lay a panel out for the first time, save the scores or write a run's line are counted apart, as
//   occasional), with the perfect bot playing in every round; then once each, the same for the human-like
//   bot, the main menu left idle, the pause panel open, the in-game settings open and the end panel
//   shown (the panels reached by a recorded session's taps, checked first in a headless replay).
//   ZINTOR_ALLOCATION_STACKS=FILE writes the game's allocations with their stacks
//   (scripts/allocation-stacks --steady).
// Usage: bench_window [--pairs N] [--frames N] [--game PATH]...; several games (say, two builds) run in
// turn with the bare program, one of each a round. bench_window --bare FRAMES is the bare program itself.
#include "bare/BareScene.h"
#include "empty/GlWindow.h"
#include "harness/ScratchFolder.h"
#include "launch/ChildProcess.h"
#include "platform/app/Histogram.h"
#include "platform/render/GlHeaders.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zintor::bench::Median;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The bare program: a window and a context; its first frame is a gradient drawn with one small program
// (the plainest start that draws something, against the game's first menu frame); then, as the game builds
// the programs its first frame did not need, it builds the rest of its scene (BareScene: what the game
// draws in play) and draws that each frame, swapped and finished. Prints the marker after the first swap
// and its CPU per frame at the end.
int RunBare(int frames) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Window* window = zintor::bench::OpenGlWindow("bare");
    if (!window) {
        std::fprintf(stderr, "bare: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "bare: no GL context: %s\n", SDL_GetError());
        return 1;
    }
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    std::unique_ptr<zintor::bench::BareScene> scene;
    zintor::Histogram cpu;
    for (int frame = 0; frame < frames; ++frame) {
        double began = ThreadCpuSeconds();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        if (frame == 0) {
            scene = std::make_unique<zintor::bench::BareScene>(drawableWidth, drawableHeight);
            scene->DrawFirst();
        } else {
            scene->Draw(frame);
        }
        SDL_GL_SwapWindow(window);
        glFinish(); // the offscreen driver's swap does not wait: without this, frames pile up
        cpu.Add((ThreadCpuSeconds() - began) * 1e6);
        if (frame == 0) {
            std::fprintf(stderr, "zintor: first frame presented (main-thread CPU since launch: %.1f ms)\n",
                         ThreadCpuSeconds() * 1000);
            std::fflush(stderr);
            scene->Build();
        }
        SDL_Delay(1000 / 60 - std::min(16, int(cpu.Percentile(1.0) / 1000)));
    }
    std::fprintf(stderr, "main-thread CPU per frame, ms: p50 %.3f  p95 %.3f\n", cpu.Percentile(0.5) / 1000,
                 cpu.Percentile(0.95) / 1000);
    scene.reset();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

struct Run {
    double startMs = -1;
    double startCpuMs = -1;
    double cpuMs = -1;
    double cpuP95Ms = -1;
    double peakMb = 0;
    // Steady frames from frame 301 on: mean and most allocations, frames that allocated; occasional
    // frames: how many and their mean.
    double allocationsPerFrame = -1;
    double mostAllocations = -1;
    double framesThatAllocated = -1;
    double occasionalFrames = -1;
    double occasionalMean = -1;
    std::string output;
};

double Figure(const std::string& text, const char* prefix) {
    size_t at = text.find(prefix);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + std::strlen(prefix));
}

// Starts argv; the clock stops at the marker line.
Run Launch(const std::vector<std::string>& argv) {
    auto started = Clock::now();
    zintor::bench::ChildProcess child(argv);
    Run run;
    while (child.Read(run.output)) {
        if (run.startMs < 0 && run.output.find("first frame presented") != std::string::npos) {
            run.startMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        }
    }
    rusage usage = child.Wait();
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.startCpuMs = Figure(run.output, "main-thread CPU since launch: ");
    run.cpuMs = Figure(run.output, "main-thread CPU per frame, ms: p50 ");
    if (size_t cpuRow = run.output.find("main-thread CPU per frame, ms: "); cpuRow != std::string::npos) {
        run.cpuP95Ms = Figure(run.output.substr(cpuRow), "  p95 ");
    }
    if (size_t at = run.output.find("allocations per steady frame "); at != std::string::npos) {
        std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        run.allocationsPerFrame = Figure(line, " on: mean ");
        run.mostAllocations = Figure(line, "  max ");
        run.framesThatAllocated = Figure(line, " frames, ");
    }
    if (size_t at = run.output.find("allocations per occasional frame "); at != std::string::npos) {
        std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        run.occasionalMean = Figure(line, " on: mean ");
        run.occasionalFrames = Figure(line, "  (");
    }
    return run;
}

// A session played in place of the player: frames of 1/60 s, with a tap (canvas units from the centre,
// y up) at each of the given frames.
struct Tap {
    int frame;
    double x, y;
};
void WriteSession(const std::filesystem::path& file, int frames, const std::vector<Tap>& taps) {
    FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        return;
    }
    std::fprintf(out, "{\"kind\":\"start\",\"version\":1,\"seed\":1,\"width\":540,\"height\":960,"
                      "\"device\":\"none\",\"maxSegments\":0}\n");
    for (int frame = 1; frame <= frames; ++frame) {
        std::fprintf(out, "{\"kind\":\"frame\",\"frame\":%d,\"dt\":%.9f}\n", frame, 1.0 / 60.0);
        for (const Tap& tap : taps) {
            if (tap.frame == frame) {
                for (const char* kind : {"down", "up"}) {
                    std::fprintf(out, "{\"kind\":\"%s\",\"frame\":%d,\"finger\":0,\"x\":%.1f,\"y\":%.1f}\n",
                                 kind, frame, tap.x, tap.y);
                }
            }
        }
    }
    std::fclose(out);
}

std::string ReadText(const std::filesystem::path& file) {
    std::string text;
    if (FILE* in = std::fopen(file.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
            text.append(buffer, n);
        }
        std::fclose(in);
    }
    return text;
}

// One of the states the allocation figure is measured in beside the perfect bot's play.
struct Scenario {
    const char* name;
    std::vector<std::string> flags; // with a session, --replay FILE is added
    bool session = false;
    std::vector<Tap> taps;
    // In the headless replay's trace: a sound at each tap's frame (the button answered), or this event.
    const char* expectedEvent = nullptr;
};

// The session reached what it is meant to show: each tap was answered by a button's sound in its frame
// (the trace counts frames one later), or the expected event came.
bool SessionWorks(const Scenario& scenario, const std::string& trace) {
    if (scenario.expectedEvent) {
        return trace.find(std::string("\"ev\":\"") + scenario.expectedEvent + "\"") != std::string::npos;
    }
    return std::all_of(scenario.taps.begin(), scenario.taps.end(), [&](const Tap& tap) {
        return trace.find("\"ev\":\"effect\",\"frame\":" + std::to_string(tap.frame + 1) + ",") !=
               std::string::npos;
    });
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int pairs = 5, frames = 900;
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<std::string> games;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--bare" && i + 1 < argc) {
            return RunBare(std::atoi(argv[i + 1]));
        }
        if (flag == "--pairs" && i + 1 < argc) {
            pairs = std::max(1, std::atoi(argv[++i]));
        } else if (flag == "--frames" && i + 1 < argc) {
            frames = std::max(2, std::atoi(argv[++i]));
        } else if (flag == "--game" && i + 1 < argc) {
            games.emplace_back(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_window [--pairs N] [--frames N] [--game PATH]...\n");
            return 2;
        }
    }
    if (games.empty()) {
        games.push_back((std::filesystem::path(self).parent_path() / "zintor").string());
    }
    zintor::test::ScratchFolder scratch("bench-window");
    const std::filesystem::path& data = scratch.path;
    // Side 0 is the bare program, then each game in the order given: one round runs each once.
    size_t sides = games.size() + 1;
    std::vector<std::vector<double>> start(sides), startCpu(sides), cpu(sides), cpuP95(sides), peak(sides),
        allocations(sides), mostAllocations(sides), occasional(sides);
    for (int i = 0; i < pairs; ++i) {
        for (size_t side = 0; side < sides; ++side) {
            std::filesystem::remove_all(data);
            std::filesystem::create_directories(data);
            Run r = side == 0 ? Launch({self, "--bare", std::to_string(frames)})
                              : Launch({games[side - 1], "--frames", std::to_string(frames), "--autoplay",
                                        "perfect", "--stats", "--data-dir", data.string()});
            if (r.startMs < 0) {
                std::fprintf(stderr, "%s did not present a frame:\n%s\n",
                             side == 0 ? "the bare program" : games[side - 1].c_str(), r.output.c_str());
                return 1;
            }
            start[side].push_back(r.startMs);
            startCpu[side].push_back(r.startCpuMs);
            cpu[side].push_back(r.cpuMs);
            cpuP95[side].push_back(r.cpuP95Ms);
            peak[side].push_back(r.peakMb);
            allocations[side].push_back(r.allocationsPerFrame);
            mostAllocations[side].push_back(r.mostAllocations);
            occasional[side].push_back(r.occasionalFrames);
        }
    }
    std::printf("%d rounds (the bare program, then each game), %d frames each\n", pairs, frames);
    for (size_t g = 1; g < sides; ++g) {
        auto row = [g](const char* what, const std::vector<std::vector<double>>& figures, const char* unit) {
            double game = Median(figures[g]), bare = Median(figures[0]);
            std::printf("%-40s game %8.2f %s   bare %8.2f %s   ratio %.2f\n", what, game, unit, bare, unit,
                        game / bare);
        };
        std::printf("%s\n", games[g - 1].c_str());
        row("first frame after launch:", start, "ms");
        row("main-thread CPU to the first frame:", startCpu, "ms");
        row("main-thread CPU per frame (p50):", cpu, "ms");
        row("main-thread CPU per frame (p95):", cpuP95, "ms");
        row("peak resident memory:", peak, "MB");
        std::printf("%-40s game %8.4f (mean over the steady frames from frame 301 on; most in one frame "
                    "in any round: %.0f; occasional frames left out: %.0f a round)\n",
                    "allocations per steady frame:", Median(allocations[g]),
                    *std::max_element(mostAllocations[g].begin(), mostAllocations[g].end()),
                    Median(occasional[g]));
    }

    // The same figure in the game's other states, once each.
    const std::vector<Scenario> scenarios = {
        {"human-like bot", {"--autoplay", "human", "--runs", "5"}, false, {}, nullptr},
        {"main menu, idle", {}, false, {}, nullptr},
        {"pause panel open", {}, true, {{60, 0, -460}, {200, -420, 830}}, nullptr},
        {"in-game settings open", {}, true, {{60, 0, -460}, {200, -420, 830}, {260, 0, 5}}, nullptr},
        // The first tap stops the first tube; with no more the ball rolls off and the run ends.
        {"end panel shown", {}, true, {{60, 0, -460}, {150, 0, 0}}, "endPanelShown"},
    };
    zintor::test::ScratchFolder sessions(
        "bench-window-sessions"); // outside the data folder, which is emptied
    std::printf("allocations per steady frame in other states (%d frames each, the first game):\n", frames);
    for (const Scenario& scenario : scenarios) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        std::vector<std::string> argv = {games[0],  "--frames",   std::to_string(frames),
                                         "--stats", "--data-dir", data.string()};
        argv.insert(argv.end(), scenario.flags.begin(), scenario.flags.end());
        if (scenario.session) {
            std::filesystem::path session = sessions.path / "session.jsonl",
                                  trace = sessions.path / "trace.jsonl";
            WriteSession(session, frames, scenario.taps);
            Run check = Launch({games[0], "--headless", "--replay", session.string(), "--trace",
                                trace.string(), "--data-dir", data.string()});
            if (!SessionWorks(scenario, ReadText(trace))) {
                std::fprintf(stderr,
                             "%s: the session's taps did not reach it (have the buttons moved?)\n%s\n",
                             scenario.name, check.output.c_str());
                return 1;
            }
            std::filesystem::remove_all(data); // the check's saved scores stay out of the measured run
            std::filesystem::create_directories(data);
            argv.insert(argv.end(), {"--replay", session.string()});
        }
        Run r = Launch(argv);
        if (r.allocationsPerFrame < 0) {
            std::fprintf(stderr, "%s: the game reported no steady allocations:\n%s\n", scenario.name,
                         r.output.c_str());
            return 1;
        }
        std::printf("  %-38s game %8.4f (most in one frame: %.0f; frames that allocated: %.0f; occasional: "
                    "%.0f)\n",
                    scenario.name, r.allocationsPerFrame, r.mostAllocations, r.framesThatAllocated,
                    r.occasionalFrames);
    }
    return 0;
}
