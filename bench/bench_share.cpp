// The main thread's share of sharing a result, offscreen under real GL (SDL_VIDEODRIVER=offscreen is
// set here when unset): the card drawn into its 1080 x 1080 target, read back, encoded as JPEG and the
// write handed to its worker (the capture), and the whole frame in which that happens. The write itself
// runs on the worker and is not counted. Counters: the frame's time and the JPEG's size.
#include "app/GameSetup.h"
#include "content/GameContent.h"
#include "harness/ScratchFolder.h"
#include "platform/app/SdlApp.h"
#include "platform/storage/StoragePaths.h"
#include "run/GameManager.h"
#include "run/ScoreManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using namespace zintor;

void BM_ShareCapture(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    test::ScratchFolder scratch("bench-share");
    const std::filesystem::path& folder = scratch.path;
    {
        Engine engine;
        engine.GetLog().SetQuiet(true);
        Options options;
        std::string error;
        WiringDoubles doubles{GameContent::Create(SoundBank::Compose()), std::nullopt};
        if (!GameSetup::Wire(engine, options, StoragePaths::ForUser("zintor", folder), {}, error, doubles)) {
            state.SkipWithError(error.c_str());
            return;
        }
        SdlApp app(engine, SdlSettings{});
        engine.LoadScene("PreMenu");
        for (int i = 0; i < 600 && engine.ActiveSceneName() != "MainMenu"; ++i) {
            app.Step();
        }
        engine.LoadScene("Game");
        for (int i = 0; i < 5; ++i) {
            app.Step();
        }
        GameManager* run = GameManager::instance.Get();
        ScoreManager::instance->score = 1234;
        ScoreManager::instance->goodPlacement = 12;
        ScoreManager::instance->perfectPlacement = 7;
        run->GameOver("fellOff");
        for (int i = 0; i < 120; ++i) {
            app.Step();
        }
        double frames = 0;
        for (auto _ : state) {
            run->StartShareScore();
            auto start = std::chrono::steady_clock::now();
            app.Step(); // the capture runs at this frame's end
            frames += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(run->LastCaptureSeconds());
            while (run->ShareRunning()) {
                app.Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        state.counters["frameMs"] = benchmark::Counter(frames * 1000 / double(state.iterations()));
        state.counters["jpegBytes"] = double(std::filesystem::file_size(run->ScreenshotPath()));
    }
}
BENCHMARK(BM_ShareCapture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
