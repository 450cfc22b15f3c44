// A whole headless run of the perfect bot to 150 placements with the real scenes: simulated seconds per
// wall second, and heap allocations per frame once the run is under way (the goal is none).
#include "AllocationCounter.h"
#include "app/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/storage/StoragePaths.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

using namespace zintor;

void BM_PerfectRun150(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / ("zintor-bench-run-" + std::to_string(::getpid()));
    double simulated = 0, wall = 0, steadyFrames = 0, steadyAllocations = 0, frames = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        StoragePaths paths = StoragePaths::ForUser("zintor", folder);
        paths.CreateFolders();
        Options options;
        options.headless = true;
        options.autoplay = "perfect";
        options.maxSegments = 150;
        Engine engine;
        engine.GetLog().SetQuiet(true);
        std::string error;
        if (!GameSetup::Prepare(
                engine, options, paths, [](const std::string&) {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.LoadScene("PreMenu");
        auto start = std::chrono::steady_clock::now();
        long frame = 0;
        // Steady state: after the scene has loaded and the pool has filled, before the run ends.
        long long allocationsAtSteadyStart = 0;
        while (!engine.QuitRequested() && frame < 200000) {
            if (frame == 600) {
                allocationsAtSteadyStart = bench::allocationCount.load();
            }
            if (frame == 6600) {
                steadyAllocations += double(bench::allocationCount.load() - allocationsAtSteadyStart);
                steadyFrames += 6000;
            }
            engine.Frame(1.0f / 60);
            ++frame;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += engine.GetTime().RealTimeSinceStart();
        frames += double(frame);
    }
    std::filesystem::remove_all(folder);
    state.counters["sim_seconds_per_wall_second"] = simulated / wall;
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["allocations_per_steady_frame"] = steadyFrames > 0 ? steadyAllocations / steadyFrames : -1;
}
BENCHMARK(BM_PerfectRun150)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
