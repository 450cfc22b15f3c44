#include "GameConfig.h"
#include "app/GameSetup.h"
#include "app/InputRecorder.h"
#include "app/Options.h"
#include "app/RunTrace.h"
#include "app/StartupAssets.h"
#include "app/ThrowawayFolder.h"
#include "platform/app/AppDriver.h"
#include "platform/app/BrowserPage.h"
#include "platform/app/SdlApp.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/PersistentStore.h"
#include "platform/storage/StoragePaths.h"
#include "run/GameNames.h"

#ifdef __EMSCRIPTEN__
#include "platform/services/Dialogs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "run/PathMovement.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>
#endif

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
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
    auto printRun = [](const std::string& line) {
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
    FrameStats* measured = options.stats ? &game->stats : nullptr;
    game->driver =
        GameSetup::MakeDriver(engine, options, paths, build::kAppId, measured, error,
                              replay ? replay->frameTimes : std::vector<float>{}, std::move(window));
    if (!game->driver) {
        return nullptr;
    }
    game->window = dynamic_cast<SdlApp*>(game->driver.get());
    engine.LoadScene(GameNames::kPreMenuScene);
    return game;
}

#ifdef __EMSCRIPTEN__

/// The text of the interface object of this name, or "" when the scene has none.
std::string TextOf(Engine& engine, const std::string& name) {
    SceneObject* object = engine.FindObject(name);
    Text* text = object ? object->GetComponent<Text>() : nullptr;
    return text ? text->GetText() : "";
}

/// Where the active interface object of this name was drawn last (pixels, origin lower left), or null.
nlohmann::json ScreenRectOf(Engine& engine, const std::string& name) {
    SceneObject* object = engine.FindObject(name);
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        return nullptr;
    }
    const Rectangle& r = rect->ScreenRect();
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

/// Where the sliding segment's tube stands across from the end of the track (world units), how far it
/// moved in the last frame and how fast it moves (units a second of game time, signed by where it is
/// heading); null while none slides.
nlohmann::json SlideOf(Engine& engine) {
    nlohmann::json slide = nullptr;
    engine.ForEachActive<PathMovement>([&](PathMovement& segment) {
        if (segment.canPlace && segment.canMove && segment.tubeObj && segment.prevTrack &&
            segment.prevTrack->spawnPoint) {
            float x = segment.tubeObj->GetTransform().Position().x;
            float direction = segment.nextPos.x > x ? 1.0f : -1.0f;
            slide = {{"dx", x - segment.prevTrack->spawnPoint->GetTransform().Position().x},
                     {"step", direction * segment.speed * engine.GetTime().FrameTime()},
                     {"velocity", direction * segment.speed}};
        }
    });
    return slide;
}

/// How opaque the object is drawn: the product of the fades of the groups it lies in (0 takes no
/// touches).
float AlphaOf(SceneObject& object) {
    float alpha = 1;
    for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (CanvasGroup* group = t->GetObject().GetComponent<CanvasGroup>()) {
            alpha *= group->alpha;
        }
    }
    return alpha;
}

/// The dialog on screen (its title, message and buttons, each with where it was drawn), or null.
nlohmann::json DialogOf(Engine& engine) {
    Dialogs* dialogs = engine.GetSystem<Dialogs>();
    const DialogRequest* up = dialogs ? dialogs->Current() : nullptr;
    if (!up) {
        return nullptr;
    }
    nlohmann::json buttons = nlohmann::json::array();
    for (size_t i = 0; i < up->buttons.size(); ++i) {
        buttons.push_back({{"label", up->buttons[i].label},
                           {"rect", ScreenRectOf(engine, "DialogButton " + std::to_string(i + 1))}});
    }
    return {{"title", up->title}, {"message", up->message}, {"buttons", buttons}};
}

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
                [game] {
                    game->settings->Save();
                    EM_ASM({ Module.zintorExitCode = $0; }, game->engine.ExitCode());
                });
        });
}

#endif

} // namespace

#ifdef __EMSCRIPTEN__
/// What the page's tests read, as JSON: the scene, the score texts, the menu's play button, the sliding
/// segment (so a test can tap in time however slow its frames), the frames run, the dialog on screen and
/// the saves that the browser's storage has not confirmed yet. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zintor_web_state(Game* game) {
    static std::string text;
    nlohmann::json state = {{"scene", game->engine.ActiveSceneName()},
                            {"score", TextOf(game->engine, GameNames::kScoreText)},
                            {"highScore", TextOf(game->engine, GameNames::kHighScoreText)},
                            {"slide", SlideOf(game->engine)},
                            {"playButton", ScreenRectOf(game->engine, GameNames::kPlayButton)},
                            {"restartButton", ScreenRectOf(game->engine, GameNames::kRestartButton)},
                            {"screenHeight", game->window ? game->window->DrawableHeight() : 0},
                            {"frames", game->window ? game->window->FramesRun() : 0},
                            {"dialog", DialogOf(game->engine)},
                            {"pendingStores", PersistentStore::PendingFlushes()}};
    text = state.dump();
    return text.c_str();
}

/// One interface object by name, as JSON: whether it is active, how opaque (a faded-out panel stays
/// active but takes no touches), where it was drawn, its text (or its first
/// child's, for a button's label) and, for a toggle, whether it is on; null when the scene has none.
/// The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zintor_web_object(Game* game, const char* name) {
    static std::string text;
    SceneObject* object = game->engine.FindObject(name);
    nlohmann::json found = nullptr;
    if (object) {
        Text* label = object->GetComponent<Text>();
        if (!label && object->GetTransform().ChildCount() > 0) {
            label = object->GetTransform().Child(0)->GetObject().GetComponent<Text>();
        }
        Toggle* toggle = object->GetComponent<Toggle>();
        found = {{"active", object->ActiveInHierarchy()},
                 {"alpha", AlphaOf(*object)},
                 {"rect", ScreenRectOf(game->engine, name)},
                 {"text", label ? label->GetText() : ""},
                 {"on", toggle ? nlohmann::json(toggle->IsOn()) : nlohmann::json(nullptr)}};
    }
    text = found.dump();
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
    std::unique_ptr<Game> game = StartGame(*options, paths, true, replay, error);
    if (!game) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }
    int status = game->driver->Run();
    // Settings reach the disk at a clean exit too, not only when a settings panel closes.
    game->settings->Save();
    if (options->stats) {
        double simulated = options->headless ? game->engine.GetTime().RealTimeSinceStart() : 0;
        std::fprintf(stderr, "%s", game->stats.Report(simulated).c_str());
    }
    return FinishOutputs(game->engine, status);
}
