// The start: how long the game takes from launch to its first presented frame, against an empty SDL2 + GL
// window that presents one cleared frame (the least any windowed program does before its first picture).
// Each round launches the empty window and then each game as separate processes, in turn, so that a busy
// machine weighs on both alike; the figures are the medians of the rounds: wall time from the launch to
// the line each prints once its first frame is presented, and the main thread's CPU time until then (the
// steadier figure on a busy machine). Run it under taskset to choose the cores (one, two).
// The empty window is bench_empty_window (bench/empty), beside this program.
// Usage: bench_start [--pairs N] [--game PATH]...
#include "launch/ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zintor::bench::Median;

struct Start {
    double wallMs = -1;
    double cpuMs = -1;
    std::string output;
};

// Launches argv; the clock stops at the first-frame line, and the process is then stopped (what it does
// after its first frame is not the start's).
Start Launch(const std::vector<std::string>& argv) {
    auto started = Clock::now();
    zintor::bench::ChildProcess child(argv);
    Start run;
    constexpr const char* kMarker = "first frame presented (main-thread CPU since launch: ";
    while (child.Read(run.output)) {
        size_t at = run.output.find(kMarker);
        if (at != std::string::npos && run.output.find('\n', at) != std::string::npos) {
            run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            run.cpuMs = std::atof(run.output.c_str() + at + std::strlen(kMarker));
            break;
        }
    }
    child.Stop();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int pairs = 9;
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<std::string> games;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--pairs" && i + 1 < argc) {
            pairs = std::max(1, std::atoi(argv[++i]));
        } else if (flag == "--game" && i + 1 < argc) {
            games.emplace_back(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_start [--pairs N] [--game PATH]...\n");
            return 2;
        }
    }
    std::string empty = (std::filesystem::path(self).parent_path() / "bench_empty_window").string();
    if (games.empty()) {
        games.push_back((std::filesystem::path(self).parent_path() / "zintor").string());
    }
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bench-start-" + std::to_string(getpid()));
    size_t sides = games.size() + 1; // side 0: the empty window
    std::vector<std::vector<double>> wall(sides), cpu(sides);
    for (int round = 0; round < pairs; ++round) {
        for (size_t side = 0; side < sides; ++side) {
            std::filesystem::remove_all(data);
            std::filesystem::create_directories(data);
            Start s = side == 0 ? Launch({empty})
                                : Launch({games[side - 1], "--stats", "--data-dir", data.string()});
            if (s.wallMs < 0) {
                std::fprintf(stderr, "%s presented no frame:\n%s\n",
                             side == 0 ? "the empty window" : games[side - 1].c_str(), s.output.c_str());
                std::filesystem::remove_all(data);
                return 1;
            }
            wall[side].push_back(s.wallMs);
            cpu[side].push_back(s.cpuMs);
        }
    }
    std::filesystem::remove_all(data);
    std::printf("%d rounds (the empty window, then each game), medians\n", pairs);
    for (size_t g = 1; g < sides; ++g) {
        std::printf("%s\n", games[g - 1].c_str());
        std::printf(
            "  first frame after launch:           game %7.1f ms   empty window %7.1f ms   ratio %.2f\n",
            Median(wall[g]), Median(wall[0]), Median(wall[g]) / Median(wall[0]));
        std::printf(
            "  main-thread CPU to the first frame: game %7.1f ms   empty window %7.1f ms   ratio %.2f\n",
            Median(cpu[g]), Median(cpu[0]), Median(cpu[g]) / Median(cpu[0]));
    }
    return 0;
}
