#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/RunTrace.h"
#include "platform/app/HeadlessApp.h"
#include "platform/app/SdlApp.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StoragePaths.h"
#include "run/GameNames.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace zintor;

namespace {
/// Closes the files the player asked for (the recording, the trace): a run whose output did not reach the
/// disk in full has failed, whatever the game did.
int FinishOutputs(Engine& engine, int status) {
    std::string error;
    if (AudioMixer* mixer = engine.GetSystem<AudioMixer>(); mixer && !mixer->StopRecording(error)) {
        std::fprintf(stderr, "zintor: the sound recording failed: %s\n", error.c_str());
        status = 1;
    }
    if (RunTrace* trace = engine.GetService<RunTrace>(); trace && !trace->Close(error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        status = 1;
    }
    return status;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = Options::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "zintor: %s\n\n%s", error.c_str(), Options::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Options::Usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("zintor %s\n", ZINTOR_VERSION);
        return 0;
    }

    StoragePaths paths = StoragePaths::ForUser("zintor", options->dataDir);
    if (!paths.CreateFolders(&error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }
    Engine engine(EngineSettings{options->seed});
    std::filesystem::path logFile = paths.stateFolder / "zintor.log";
    if (engine.GetLog().SetFile(logFile)) {
        std::fprintf(stderr, "zintor: log file %s\n", logFile.c_str());
    }
    auto printRun = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    KeyValueStore* settings = GameSetup::Prepare(engine, *options, paths, printRun, error);
    if (!settings) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }

    FrameStats stats;
    FrameStats* measured = options->stats ? &stats : nullptr;
    int status = 0;
    if (options->headless) {
        engine.LoadScene(GameNames::kPreMenuScene);
        HeadlessApp app(engine, HeadlessSettings{1.0f / 60.0f, options->frames, false, measured});
        status = app.Run();
    } else {
        std::optional<SdlApp> app;
        try {
            app.emplace(engine,
                        SdlSettings{options->windowWidth, options->windowHeight, options->fullscreen, true,
                                    "Zintor", options->frames, options->screenshot, ZINTOR_APP_ID,
                                    paths.FindShippedFile(ZINTOR_APP_ID ".png"), measured, paths.dataFolder});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zintor: %s\n", e.what());
            return 1;
        }
        engine.LoadScene(GameNames::kPreMenuScene);
        status = app->Run();
    }
    // Settings reach the disk at a clean exit too, not only when a settings panel closes.
    settings->Save();
    if (measured) {
        double simulated = options->headless ? engine.GetTime().RealTimeSinceStart() : 0;
        std::fprintf(stderr, "%s", stats.Report(simulated).c_str());
    }
    return FinishOutputs(engine, status);
}
