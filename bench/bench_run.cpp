// A whole headless run of the perfect bot to 150 placements with the real scenes, as the game runs it:
// simulated seconds per wall second; heap allocations per steady frame and per placement once the run
// is under way (the goal is none), and apart from them the frames in which a run ended (the end of a run
// saves the scores to a file, which allocates); the frame that allocates most and the most CPU one frame
// took (the game scene's activation). Under callgrind (scripts/bench --instructions) only the frames count.
// To see what allocates: ZINTOR_ALLOCATION_STACKS=/tmp/stacks build/bench_run, then
// scripts/allocation-stacks /tmp/stacks --from 600 --to 6599 (the steady frames).
#include "app/GameSetup.h"
#include "harness/ScratchFolder.h"
#include "platform/app/FrameStats.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/storage/StoragePaths.h"
#include "run/GameManager.h"
#include "run/ScoreManager.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

using namespace zintor;

// Steady state: after the game scene has loaded and the pool has filled, before the first run ends.
constexpr long kSteadyFrom = 600;
constexpr long kSteadyTo = 6600;

bool RunOver() {
    const GameManager* run = GameManager::instance.Get();
    return run && run->GameEnded();
}

int Placements() {
    const ScoreManager* keeper = ScoreManager::instance.Get();
    return keeper ? keeper->goodPlacement + keeper->perfectPlacement : 0;
}

void BM_PerfectRun150(benchmark::State& state) {
    test::ScratchFolder scratch("bench-run");
    const std::filesystem::path& folder = scratch.path;
    double simulated = 0, wall = 0, frames = 0;
    double steadyFrames = 0, steadyAllocations = 0, steadyPlacements = 0;
    double runEnds = 0, runEndAllocations = 0;
    FrameStats stats;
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
        if (!GameSetup::Wire(
                engine, options, paths, [](const std::string&) {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.LoadScene("PreMenu");
        auto start = std::chrono::steady_clock::now();
        long frame = 0;
        long long allocationsAtSteadyStart = 0;
        int placementsAtSteadyStart = 0;
        while (!engine.QuitRequested() && frame < 200000) {
            if (frame == kSteadyFrom) {
                allocationsAtSteadyStart = static_cast<long long>(AllocationsSoFar());
                placementsAtSteadyStart = Placements();
            }
            if (frame == kSteadyTo) {
                steadyAllocations +=
                    double(static_cast<long long>(AllocationsSoFar()) - allocationsAtSteadyStart);
                steadyFrames += kSteadyTo - kSteadyFrom;
                steadyPlacements += Placements() - placementsAtSteadyStart;
            }
            bool wasOver = RunOver();
            uint64_t before = AllocationsSoFar();
            stats.BeginFrame();
            engine.Frame(1.0f / 60);
            stats.EndFrame();
            if (frame >= kSteadyFrom && frame < kSteadyTo && !wasOver && RunOver()) {
                runEnds += 1;
                runEndAllocations += double(AllocationsSoFar() - before);
            }
            ++frame;
        }
        stats.Finish();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += engine.GetTime().RealTimeSinceStart();
        frames += double(frame);
    }
    state.counters["sim_seconds_per_wall_second"] = simulated / wall;
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["us_per_frame"] = wall / frames * 1e6;
    state.counters["allocations_per_steady_frame"] = steadyFrames > 0 ? steadyAllocations / steadyFrames : -1;
    state.counters["allocations_per_placement"] =
        steadyPlacements > 0 ? steadyAllocations / steadyPlacements : -1;
    // The same frames without those in which a run ended: play itself.
    double playAllocations = steadyAllocations - runEndAllocations;
    state.counters["play_allocations_per_frame"] =
        steadyFrames > 0 ? playAllocations / (steadyFrames - runEnds) : -1;
    state.counters["play_allocations_per_placement"] =
        steadyPlacements > 0 ? playAllocations / steadyPlacements : -1;
    state.counters["run_ends"] = runEnds;
    state.counters["allocations_per_run_end"] = runEnds > 0 ? runEndAllocations / runEnds : 0;
    state.counters["most_allocations_in_a_frame"] = stats.Allocations().Max();
    state.counters["most_cpu_ms_in_a_frame"] = stats.CpuMicroseconds().Max() / 1000;
    state.counters["cpu_ms_per_frame_p99"] = stats.CpuMicroseconds().Percentile(0.99) / 1000;
}
BENCHMARK(BM_PerfectRun150)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
