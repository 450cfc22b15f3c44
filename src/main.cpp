#include "app/AutoplayBot.h"
#include "app/Options.h"
#include "app/QuitOnBack.h"
#include "content/GameAudio.h"
#include "content/GameContent.h"
#include "platform/app/HeadlessApp.h"
#include "platform/app/SdlApp.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/LocalGameServices.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/SimulatedDevice.h"
#include "platform/ui/UISystem.h"
#include "run/RunTrace.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace zintor;

namespace {

/// The bot and the trace listen to the game's events; both need the trace system.
bool AddTraceAndBot(Engine& engine, const Options& options, std::string& error) {
    if (options.autoplay.empty() && !options.trace) {
        return true;
    }
    auto trace = std::make_unique<RunTrace>();
    if (options.trace && !trace->Open(*options.trace)) {
        error = "cannot write the trace file " + options.trace->string();
        return false;
    }
    RunTrace* traceSystem = engine.AddSystem(std::move(trace));
    if (!options.autoplay.empty()) {
        AutoplayBot::Settings settings;
        AutoplayBot::ParseMode(options.autoplay, settings.mode);
        settings.runs = options.runs;
        settings.maxSegments = options.maxSegments;
        settings.seed = options.seed;
        AutoplayBot* bot =
            engine.AddSystem(std::make_unique<AutoplayBot>(settings, [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }));
        traceSystem->SetListener([&engine, bot](const std::string& ev, const nlohmann::json& fields) {
            bot->OnEvent(engine, ev, fields);
        });
    }
    return true;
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
    std::filesystem::path logFile = paths.dataFolder / "zintor.log";
    if (engine.GetLog().SetFile(logFile)) {
        std::fprintf(stderr, "zintor: log file %s\n", logFile.c_str());
    }
    // The bot comes first: its taps are queued before the input system reads this frame's touches.
    if (!AddTraceAndBot(engine, *options, error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }
    Screen* screen = engine.AddSystem(std::make_unique<Screen>(options->windowWidth, options->windowHeight));
    if (!SimulatedDevice::Apply(options->device, *screen, error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 2;
    }
    engine.AddSystem(std::make_unique<Input>());
    engine.AddSystem(std::make_unique<QuitOnBack>());
    KeyValueStore* settings = engine.AddSystem(
        std::make_unique<KeyValueStore>(paths.configFolder / "settings.json", &engine.GetLog()));
    settings->Load();
    engine.AddSystem(
        std::make_unique<LocalGameServices>(paths.dataFolder / "services.json", engine.GetLog()));
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    UISystem::AddTo(engine);
    engine.AddSystem(std::make_unique<RenderWorld>());
    std::optional<SoundBank> sounds = GameAudio::Start(engine, options->headless, options->audioOut, error);
    if (!sounds) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }
    GameContent::Register(engine, GameContent::Create(std::move(*sounds)));

    int status = 0;
    if (options->headless) {
        engine.LoadScene("PreMenu");
        HeadlessApp app(engine, HeadlessSettings{1.0f / 60.0f, options->frames, false});
        status = app.Run();
    } else {
        std::optional<SdlApp> app;
        try {
            app.emplace(engine, SdlSettings{options->windowWidth, options->windowHeight, options->fullscreen,
                                            true, "Zintor", options->frames, options->screenshot});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zintor: %s\n", e.what());
            return 1;
        }
        engine.LoadScene("PreMenu");
        status = app->Run();
    }
    settings->Save();
    return status;
}
