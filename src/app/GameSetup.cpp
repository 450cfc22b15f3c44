#include "app/GameSetup.h"

#include "GameConfig.h"
#include "app/AutoplayBot.h"
#include "app/InputRecorder.h"
#include "app/InputReplay.h"
#include "app/QuitOnBack.h"
#include "app/RunRecorder.h"
#include "app/RunReporter.h"
#include "app/RunStart.h"
#include "app/RunTrace.h"
#include "app/StartupAssets.h"
#include "content/GameAudio.h"
#include "content/GameContent.h"
#include "platform/EngineConfig.h"
#include "platform/app/HeadlessApp.h"
#include "platform/app/SdlApp.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/BrowserShareSheet.h"
#include "platform/services/DataPrivacyService.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/RecordingShareSheet.h"
#include "platform/services/RecordingUrlOpener.h"
#include "platform/services/ScriptedDialogs.h"
#include "platform/services/SdlUrlOpener.h"
#ifdef __EMSCRIPTEN__
#include "platform/services/FetchHttpClient.h"
#else
#include "platform/services/WorkerHttpClient.h"
#endif
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/ShippedFiles.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/SimulatedDevice.h"
#include "platform/ui/UISystem.h"
#include "rules/GameNames.h"
#include "screens/SceneTransition.h"
#include "services/DesktopShareSheet.h"
#include "services/LeaderboardScreen.h"
#include "services/PanelDialogs.h"
#include "services/ProfilePrompt.h"
#include "settings/OptionsStore.h"
#include "settings/ProgressStore.h"

#include <stdexcept>

namespace zintor {

namespace {

/// The bot, which listens to the game's events, and comes before input in the frame.
bool AddBot(Engine& engine, const Options& options, const WiringDoubles& doubles,
            std::function<void(const std::string&)> report, GameWiring& made, std::string& error) {
    std::optional<AutoplayBot::Settings> settings = doubles.bot;
    if (!settings && !options.autoplay.empty()) {
        settings.emplace();
        if (!AutoplayBot::ParseMode(options.autoplay, settings->mode)) {
            error = "unknown autoplay mode \"" + options.autoplay + "\"";
            return false;
        }
        settings->runs = options.runs;
        settings->maxSegments = options.maxSegments;
        settings->seed = options.seed;
        settings->timingSpread = options.botSpreadMs / 1000.0f;
    }
    if (settings) {
        AutoplayBot* bot = engine.AddSystem(std::make_unique<AutoplayBot>(*settings, std::move(report)));
        made.events->Listen([&engine, bot](const GameEvent& event) { bot->OnEvent(engine, event); });
        made.bot = bot;
    }
    return true;
}

/// Where no bot keeps the runs' lines, the session keeps them: a recorded or replayed one prints them, so
/// that the two can be compared, and a player's runs go online with theirs. A replay plays in place of
/// the player, before input as the bot does.
void AddReplay(Engine& engine, const Options& options, const WiringDoubles& doubles,
               std::function<void(const std::string&)> report, GameWiring& made) {
    if (doubles.replay) {
        made.replay = engine.AddSystem(std::make_unique<InputReplay>(doubles.replay, options.headless));
    }
    if (!made.bot && !doubles.bare) {
        bool printed = doubles.replay || options.record;
        int cap = doubles.replay ? doubles.replay->maxSegments : options.maxSegments;
        // A run's own record and its replay end with the run, never for standing still.
        bool watchStuck = printed && !(doubles.replay && doubles.replay->run);
        made.reporter = engine.AddSystem(std::make_unique<RunReporter>(
            cap, printed ? std::move(report) : std::function<void(const std::string&)>(), watchStuck));
        made.events->Listen([&engine, reporter = made.reporter](const GameEvent& event) {
            reporter->OnEvent(engine, event);
        });
    }
}

/// Every run starts afresh on its own seed: a replayed run's on the record's, a player's online on the
/// ticket's, and each recorded for the server from its start to its line.
void AddRunStart(Engine& engine, const Options& options, const WiringDoubles& doubles, GameWiring& made,
                 LocalGameServices& services) {
    auto* start = engine.AddSystem(std::make_unique<RunStart>(engine));
    if (doubles.replay && doubles.replay->run) {
        RunRecorder::Apply(*doubles.replay->run, engine);
        start->SetSeedSource([seed = doubles.replay->seed, start]() -> std::optional<RunStart::Seed> {
            return start->RunsStarted() == 0 ? std::optional(RunStart::Seed{seed, ""}) : std::nullopt;
        });
        start->OnRunStart([replay = made.replay](Engine& engine, const RunStart::Seed&) {
            replay->StartAt(engine.GetTime().FrameCount());
        });
    }
    auto* online = dynamic_cast<OnlineGameServices*>(&services);
    if (!online || !made.reporter) {
        return;
    }
    start->SetSeedSource([online]() -> std::optional<RunStart::Seed> {
        std::optional<OnlineTicket> ticket = online->IsSignedIn() ? online->TakeTicket(false) : std::nullopt;
        return ticket ? std::optional(RunStart::Seed{ticket->seed, ticket->ticket}) : std::nullopt;
    });
    auto* recorder =
        engine.AddSystem(std::make_unique<RunRecorder>(engine, *online, options.device, options.maxSegments));
    start->OnRunStart([recorder](Engine&, const RunStart::Seed& seed) { recorder->Begin(seed); });
    made.reporter->AlsoTell([recorder](const std::string& line) { recorder->Finish(line); });
}

/// The recording, when the options ask for one: after input, so each frame is written once it has run.
bool AddRecorder(Engine& engine, const Options& options, std::string& error) {
    if (!options.record) {
        return true;
    }
    auto recorder = std::make_unique<InputRecorder>(options.seed, options.device, options.maxSegments);
    if (!recorder->Open(*options.record)) {
        error = "cannot write the recording " + options.record->string();
        return false;
    }
    engine.AddSystem(std::move(recorder));
    return true;
}

/// The trace file, when the options name one: every event after the bot has seen it.
bool AddTrace(Engine& engine, const Options& options, GameEventBus& events, std::string& error) {
    if (!options.trace) {
        return true;
    }
    auto trace = std::make_unique<RunTrace>(engine);
    if (!trace->Open(*options.trace)) {
        error = "cannot write the trace file " + options.trace->string();
        return false;
    }
    RunTrace* file = engine.AddService(std::move(trace));
    events.Listen([file](const GameEvent& event) { file->Record(event); });
    return true;
}

/// What reaches outside the game: the leaderboard screen the services show, the shipped files, the
/// address opener, the share sheet, dialogs, the name prompt and the privacy page.
void AddOutsideServices(Engine& engine, const Options& options, const StoragePaths& paths,
                        LocalGameServices& services) {
    auto* board = engine.AddSystem(std::make_unique<LeaderboardScreen>(engine));
    board->SetOnline(dynamic_cast<OnlineGameServices*>(&services));
    services.SetLeaderboardPresenter([board](const std::vector<LeaderboardEntry>& entries,
                                             const std::string& player) { board->Show(entries, player); });
    engine.AddService(std::make_unique<ShippedFiles>(paths.shippedFolders));
    // A headless run shows nothing to anyone: it opens no browser or share sheet either, and keeps what
    // it was asked.
    if (options.headless) {
        engine.AddService(std::make_unique<RecordingUrlOpener>(engine.GetLog()));
        engine.AddService(std::make_unique<RecordingShareSheet>());
        engine.AddSystem(std::make_unique<ScriptedDialogs>(engine));
    } else {
        // In a browser, SDL opens an address in a new tab.
        engine.AddService(std::make_unique<SdlUrlOpener>(engine.GetLog()));
        // Dialogs as the game's own panels, drawn over a game that goes on, in the game's language: a
        // desktop's message box or a browser's would stop every frame while it is up.
        engine.AddSystem(std::make_unique<PanelDialogs>(engine));
#ifdef __EMSCRIPTEN__
        // The phone's own share sheet or a download.
        engine.AddService(std::make_unique<BrowserShareSheet>(engine.GetLog()));
#else
        engine.AddService(std::make_unique<DesktopShareSheet>(engine));
#endif
        // A headless run has nobody to type a name; its profile stays unnamed.
        auto* prompt = engine.AddSystem(std::make_unique<ProfilePrompt>(engine));
        services.SetNamePrompt([prompt](std::function<void(std::optional<std::string>)> reply) {
            prompt->Ask(std::move(reply));
        });
        if (auto* online = dynamic_cast<OnlineGameServices*>(&services)) {
            prompt->SetListing([online] { return online->Listed(); },
                               [online](bool on) { online->SetListed(on); });
        }
    }
    engine.AddSystem(std::make_unique<DataPrivacyService>(build::kPrivacyUrl));
}

/// Where the online services are: --server, else the options store's; in a browser with neither, the
/// page's own origin, used only once it answers as the server would. Nothing: the game plays offline.
std::optional<ServerAddress> ServerFor(const Options& options, const OptionsStore& store, Log& log,
                                       bool& probe) {
    probe = false;
    std::string text =
        options.server.empty() ? store.Values().GetString(OptionsStore::kServer) : options.server;
    if (text == "none") {
        return std::nullopt;
    }
    if (text.empty()) {
#ifdef __EMSCRIPTEN__
        probe = true;
        return ServerAddress::SameOrigin();
#else
        return std::nullopt;
#endif
    }
    std::string why;
    std::optional<ServerAddress> address = ServerAddress::Parse(text, why);
    if (!address) {
        log.Warning("the server address \"" + text + "\" in " + store.Values().FilePath().string() +
                    " is not used: " + why);
    }
    return address;
}

/// The game services: online where a server is set, else this device's alone. Bots and replays play
/// for nobody: their runs never go to a server.
std::unique_ptr<LocalGameServices> MakeGameServices(Engine& engine, const Options& options,
                                                    const StoragePaths& paths, const WiringDoubles& doubles,
                                                    const OptionsStore& store) {
    const std::filesystem::path servicesFile = paths.dataFolder / "services.json";
    if (doubles.gameServices) {
        return doubles.gameServices(servicesFile, engine.GetLog());
    }
    bool probe = false;
    std::optional<ServerAddress> server = ServerFor(options, store, engine.GetLog(), probe);
    if (!server || doubles.bare || !options.autoplay.empty() || options.replay) {
        return std::make_unique<LocalGameServices>(servicesFile, engine.GetLog());
    }
    OnlineSettings online;
    online.server = *server;
    online.build = build::kBuildId;
    online.probeFirst = probe;
#ifdef __EMSCRIPTEN__
    auto client = std::make_unique<FetchHttpClient>(*server, HttpLimits{});
#else
    auto client = std::make_unique<WorkerHttpClient>(*server, HttpLimits{});
#endif
    engine.GetLog().Info("online services at " +
                         (server->origin.empty() ? "this page's origin" : server->Url()));
    return std::make_unique<OnlineGameServices>(servicesFile, paths.dataFolder, engine.GetLog(), online,
                                                std::move(client));
}

} // namespace

std::optional<GameWiring> GameSetup::Wire(Engine& engine, const Options& options, const StoragePaths& paths,
                                          std::function<void(const std::string&)> report, std::string& error,
                                          const WiringDoubles& doubles) {
    GameWiring made;
    made.events = engine.AddService(std::make_unique<GameEventBus>());
    if (!AddBot(engine, options, doubles, report, made, error) ||
        !AddTrace(engine, options, *made.events, error)) {
        return std::nullopt;
    }
    AddReplay(engine, options, doubles, std::move(report), made);
    Screen* screen = engine.AddSystem(std::make_unique<Screen>(options.windowWidth, options.windowHeight));
    if (!SimulatedDevice::Apply(options.device, *screen, error)) {
        return std::nullopt;
    }
    made.input = engine.AddSystem(std::make_unique<Input>());
    if (doubles.replay) {
        made.input->StartPlayback();
    }
    if (!AddRecorder(engine, options, error)) {
        return std::nullopt;
    }
    engine.AddSystem(std::make_unique<QuitOnBack>());
    made.settings = engine.AddService(
        std::make_unique<KeyValueStore>(paths.configFolder / "settings.json", &engine.GetLog()));
    made.settings->Load();
    auto* optionsStore = engine.AddService(
        std::make_unique<OptionsStore>(paths.configFolder / "options.json", &engine.GetLog()));
    optionsStore->Values().Load();
    engine.AddService(std::make_unique<PersistentData>(paths.dataFolder));
    engine.AddService(std::make_unique<ProgressStore>(paths.dataFolder / "progress.json", &engine.GetLog()))
        ->Load();
    auto* services = engine.AddSystem(MakeGameServices(engine, options, paths, doubles, *optionsStore));
    if (!doubles.bare) {
        AddOutsideServices(engine, options, paths, *services);
        AddRunStart(engine, options, doubles, made, *services);
    }
    engine.AddSystem(std::make_unique<PhysicsWorld>(doubles.physics));
    UISettings ui;
    if (doubles.assets ? !doubles.assets->TakeFonts(ui, error)
                       : !StartupAssets::FindFonts(paths, ui, error)) {
        return std::nullopt;
    }
    try {
        UISystem::AddTo(engine, ui);
    } catch (const std::runtime_error& e) {
        error = e.what(); // a missing or broken font: the interface cannot be drawn
        return std::nullopt;
    }
    // A headless run shows its pictures to nobody: only what decides play is worked out. A window's
    // driver puts its own backend in.
    engine.AddSystem(std::make_unique<RenderWorld>(std::make_unique<HeadlessRenderBackend>(
        options.headless ? HeadlessRenderBackend::Audience::Nobody
                         : HeadlessRenderBackend::Audience::Counted)));
    // A screenshot is the picture of frame N, each frame 1/60 s: the sound, which the glow pulses to,
    // keeps to the same clock, so that the picture is the same in every run and every build.
    GameAudio::Output sound = options.headless     ? GameAudio::Output::Unheard
                              : options.screenshot ? GameAudio::Output::FrameClock
                                                   : GameAudio::Output::Card;
    if (!GameAudio::OpenMixer(engine, sound, options.audioOut, error)) {
        return std::nullopt;
    }
    if (!doubles.bare) {
        std::shared_ptr<GameContent> content = doubles.content;
        if (!content && doubles.assets) {
            content = doubles.assets->Content();
        }
        if (!content) {
            // A headless run that records no sound composes none: only where each play ends can matter.
            // Nobody sees its pictures either.
            content = GameContent::Create(
                GameAudio::Heard(sound, options.audioOut.has_value()) ? GameAudio::Compose(engine.GetLog())
                                                                      : SoundBank::Silent(),
                options.headless ? InterfacePictures::Mode::Blank : InterfacePictures::Mode::Draw);
        }
        GameContent::Register(engine, content);
    }
    return made;
}

namespace {
SdlSettings WindowSettings(const Options& options, const StoragePaths& paths, const std::string& appId,
                           FrameStats* stats, std::vector<float> frameTimes) {
    return SdlSettings{options.windowWidth,
                       options.windowHeight,
                       options.fullscreen,
                       true,
                       "Zintor",
                       options.frames,
                       options.screenshot,
                       appId,
                       paths.FindShippedFile(appId + ".png"),
                       stats,
                       paths.dataFolder,
                       std::move(frameTimes)};
}
} // namespace

std::unique_ptr<AppDriver> GameSetup::MakeDriver(Engine& engine, const Options& options,
                                                 const StoragePaths& paths, const std::string& appId,
                                                 FrameStats* stats, std::string& error,
                                                 std::vector<float> frameTimes,
                                                 std::unique_ptr<SdlWindow> window) {
    if (options.headless) {
        return std::make_unique<HeadlessApp>(
            engine, HeadlessSettings{1.0f / 60.0f, options.frames, false, stats, std::move(frameTimes)});
    }
    try {
        SdlSettings settings = WindowSettings(options, paths, appId, stats, std::move(frameTimes));
        if (window) {
            return std::make_unique<SdlApp>(engine, std::move(settings), std::move(window));
        }
        return std::make_unique<SdlApp>(engine, std::move(settings));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

std::unique_ptr<SdlWindow> GameSetup::OpenWindow(const Options& options, const StoragePaths& paths,
                                                 const std::string& appId, Log& log, std::string& error) {
    try {
        return std::make_unique<SdlWindow>(WindowSettings(options, paths, appId, nullptr, {}), log);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

std::shared_ptr<const ReplayFile> GameSetup::LoadReplay(Options& options, std::string& error) {
    if (!options.replay) {
        return nullptr;
    }
    std::optional<ReplayFile> file = ReplayFile::Load(*options.replay, error);
    if (!file) {
        return nullptr;
    }
    options.seed = file->seed;
    options.device = file->device;
    if (options.headless) {
        options.windowWidth = file->screen.width;
        options.windowHeight = file->screen.height;
    }
    return std::make_shared<const ReplayFile>(std::move(*file));
}

bool GameSetup::PlayUpToRun(Engine& engine, std::string& error) {
    // The menu stands for a second, as a player's does before PLAY, so that its cover has gone.
    constexpr int kMenuFrames = 60;
    constexpr int kMostFrames = 60 * 60;
    RunStart* start = engine.GetSystem<RunStart>();
    int inMenu = 0;
    bool asked = false;
    for (int i = 0; start && i < kMostFrames && start->RunsStarted() == 0; ++i) {
        inMenu = engine.ActiveSceneName() == GameNames::kMainMenuScene ? inMenu + 1 : 0;
        if (!asked && inMenu > kMenuFrames && SceneTransition::instance) {
            asked = SceneTransition::instance->LoadScene(GameNames::kGameScene);
        }
        engine.Frame(1.0f / 60.0f);
    }
    if (!start || start->RunsStarted() == 0) {
        error = "the recorded run could not be started: the game scene never came";
        return false;
    }
    return true;
}

} // namespace zintor
