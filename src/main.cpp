#include "GameConfig.h"
#include "app/GameSetup.h"
#include "app/InputRecorder.h"
#include "app/Options.h"
#include "app/RunTrace.h"
#include "app/StartupAssets.h"
#include "app/ThrowawayFolder.h"
#include "content/GameContent.h"
#include "platform/app/AppDriver.h"
#include "platform/app/BrowserPage.h"
#include "platform/app/SdlApp.h"
#include "platform/app/StopSignals.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/PersistentStore.h"
#include "platform/storage/StoragePaths.h"
#include "rules/GameEvents.h"
#include "rules/GameNames.h"

#ifdef __EMSCRIPTEN__
#include "app/WebProbe.h"

#include <emscripten.h>
#endif

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <string>
#include <variant>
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
    if (InputRecorder* recorder = engine.GetSystem<InputRecorder>(); recorder && !recorder->Close(error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        status = 1;
    }
    return status;
}

/// One game: the engine with everything the options ask for, and the frame driver that runs it.
struct Game {
    explicit Game(const Options& options) : options(options), engine(EngineSettings{options.seed}) {}

    Options options;
    Engine engine;
    FrameStats stats; // made with the game: its clock of the start begins here
    KeyValueStore* settings = nullptr;
    std::unique_ptr<AppDriver> driver;
    /// The driver when it is a window, which a browser steps frame by frame itself.
    SdlApp* window = nullptr;
};

/// Builds the game with its driver and loads the first scene; nothing, with the reason in error, when
/// a file cannot be written or the window cannot be opened. logToFile: the log also goes to the state
/// folder (a browser shows it in its console instead). replay: the recording played in place of the
/// player, or null.
std::unique_ptr<Game> StartGame(const Options& options, const StoragePaths& paths, bool logToFile,
                                const std::shared_ptr<const ReplayFile>& replay, std::string& error) {
    auto game = std::make_unique<Game>(options);
    Engine& engine = game->engine;
    std::filesystem::path logFile = paths.stateFolder / "zintor.log";
    if (logToFile && engine.GetLog().SetFile(logFile)) {
        std::fprintf(stderr, "zintor: log file %s\n", logFile.c_str());
    }
    FrameStats* measured = options.stats ? &game->stats : nullptr;
    auto printRun = [measured](const std::string& line) {
        if (measured) {
            measured->MarkOccasional(); // a run's line is written once a run
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    WiringDoubles wiring;
    wiring.replay = replay;
    // A window takes long to open and needs nothing of the game: it opens first, while the fonts and the
    // content are made on a worker thread (in a browser without threads, before it opens).
    std::unique_ptr<StartupAssets> assets;
    std::unique_ptr<SdlWindow> window;
    if (!options.headless) {
        assets = std::make_unique<StartupAssets>(paths, engine.GetLog());
        wiring.assets = assets.get();
        window = GameSetup::OpenWindow(options, paths, build::kAppId, engine.GetLog(), error);
        if (!window) {
            return nullptr;
        }
    }
    std::optional<GameWiring> wired = GameSetup::Wire(engine, options, paths, printRun, error, wiring);
    if (!wired) {
        return nullptr;
    }
    game->settings = wired->settings;
    if (measured && wired->events) {
        // The end of a run saves the scores and the leaderboard to their file.
        wired->events->Listen([measured](const GameEvent& event) {
            if (std::holds_alternative<GameEvents::GameOver>(event)) {
                measured->MarkOccasional();
            }
        });
    }
    game->driver =
        GameSetup::MakeDriver(engine, options, paths, build::kAppId, measured, error,
                              replay ? replay->frameTimes : std::vector<float>{}, std::move(window));
    if (!game->driver) {
        return nullptr;
    }
    game->window = dynamic_cast<SdlApp*>(game->driver.get());
    if (assets && game->window) {
        // Composing would slow the first frame down; the first sound waits for its clip in any case.
        game->window->AfterFirstFrame(assets->Content()->sounds.Starter());
    }
    engine.LoadScene(GameNames::kPreMenuScene);
    return game;
}

#ifdef __EMSCRIPTEN__

/// In a browser the saved folders live on the page's persistent storage, which is read before the game
/// starts; frames come from the browser; settings are saved whenever the page is hidden or left, the
/// last moment a closing page still runs code, and the run stands still meanwhile.
void StartInBrowser(const Options& options) {
    StoragePaths paths = StoragePaths::ForUser("zintor", options.dataDir);
    PersistentStore::Mount(
        {paths.configFolder, paths.dataFolder}, [options, paths](bool ok, const std::string& why) {
            if (!ok) {
                // The game still plays; what it saves lasts only until the page is closed.
                std::fprintf(stderr, "zintor: %s; nothing saved will last\n", why.c_str());
            }
            std::string error;
            std::unique_ptr<Game> started = StartGame(options, paths, false, nullptr, error);
            if (!started) {
                std::fprintf(stderr, "zintor: %s\n", error.c_str());
                return;
            }
            Game* game = started.release(); // lives as long as the page
            EM_ASM({ Module.zintorGame = $0; }, game);
            BrowserPage::OnVisibilityChange([game](bool hidden) {
                game->window->SetBackground(hidden);
                if (hidden) {
                    game->settings->Save();
                }
            });
            BrowserPage::RunFrames(
                [game] {
                    bool more = game->window->Step();
                    if (game->window->FramesRun() == 1) {
                        BrowserPage::MarkFirstFrame();
                    }
                    return more;
                },
                [game, stats = options.stats] {
                    game->settings->Save();
                    if (stats) {
                        std::fprintf(stderr, "%s", game->stats.Report().c_str());
                    }
                    EM_ASM({ Module.zintorExitCode = $0; }, game->engine.ExitCode());
                });
        });
}

#endif

} // namespace

#ifdef __EMSCRIPTEN__
/// What the page's tests read about the game, as JSON (WebProbe::State). The text lives until the next
/// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zintor_web_state(Game* game) {
    static std::string text;
    text = WebProbe(game->engine, game->window).State();
    return text.c_str();
}

/// One interface object by name, as JSON (WebProbe::Object). The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zintor_web_object(Game* game, const char* name) {
    static std::string text;
    text = WebProbe(game->engine, game->window).Object(name);
    return text.c_str();
}
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for every thread. Left alone, the sound composer's thread gets an arena of its own, and
    // the ~18 MB it touches while composing stays resident for the whole game after the thread has
    // gone; in the one heap the space its scratch buffers free is there for the textures and shaders
    // that follow. The threads that go on through play (the sound device's, the renderer's) hardly
    // allocate, so the shared lock costs no time.
    mallopt(M_ARENA_MAX, 1);
#endif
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
        std::printf("zintor %s\n", build::kVersion);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    if (!options->headless) {
        StartInBrowser(*options);
        return 0; // the page goes on; its frames come from the browser
    }
#endif

    std::shared_ptr<const ReplayFile> replay = GameSetup::LoadReplay(*options, error);
    if (options->replay && !replay) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }
    StoragePaths paths = StoragePaths::ForUser("zintor", options->dataDir);
    if (!paths.CreateFolders(&error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }
    // Only a player's own play keeps a high score and a leaderboard: a bot, a replay or a headless run
    // without a folder of its own keeps its saved data in one that goes when it ends (after the game).
    std::unique_ptr<ThrowawayFolder> throwaway;
    if ((options->headless || !options->autoplay.empty() || replay) && !options->dataDir) {
        throwaway = ThrowawayFolder::Create("zintor-run", error);
        if (!throwaway) {
            std::fprintf(stderr, "zintor: %s\n", error.c_str());
            return 1;
        }
        paths.dataFolder = throwaway->Path();
    }
    // A hang-up or a kill from outside ends the game as closing it does: settings saved, files closed.
    StopSignals::Install();
    std::unique_ptr<Game> game = StartGame(*options, paths, true, replay, error);
    if (!game) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }
    if (replay && replay->run && !GameSetup::PlayUpToRun(game->engine, error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }
    int status = game->driver->Run();
    // Settings reach the disk at a clean exit too, not only when a settings panel closes; a replay plays
    // someone else's settings, which are not the player's to keep.
    if (!replay) {
        game->settings->Save();
    }
    if (options->stats) {
        double simulated = options->headless ? game->engine.GetTime().RealTimeSinceStart() : 0;
        std::fprintf(stderr, "%s", game->stats.Report(simulated).c_str());
    }
    return FinishOutputs(game->engine, status);
}
