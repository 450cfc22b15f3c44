#pragma once

#include "app/AutoplayBot.h"
#include "app/Options.h"
#include "app/ReplayFile.h"
#include "platform/physics/PhysicsWorld.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zintor {

class AppDriver;
class Engine;
class FrameStats;
class GameEventBus;
class Input;
class InputReplay;
class RunReporter;
class KeyValueStore;
class LocalGameServices;
class Log;
class SdlWindow;
class StartupAssets;
struct GameContent;
struct StoragePaths;

/// What the wiring put into an engine that its callers use afterwards.
struct GameWiring {
    KeyValueStore* settings = nullptr;
    GameEventBus* events = nullptr;
    Input* input = nullptr;
    /// Only with a bot (--autoplay, or bot settings among the doubles).
    AutoplayBot* bot = nullptr;
    /// The runs' lines where no bot keeps them (not in a bare wiring).
    RunReporter* reporter = nullptr;
    /// Only with a replay.
    InputReplay* replay = nullptr;
};

/// What a caller may hand the wiring in place of what it would make itself.
struct WiringDoubles {
    /// Composed sounds and meshes to register, instead of composing them anew (tests share one copy
    /// across many engines).
    std::shared_ptr<GameContent> content;
    /// A bot with these settings, instead of the one the options ask for (tests set its timing directly).
    std::optional<AutoplayBot::Settings> bot;
    /// A recording to play in place of the player (--replay), as LoadReplay read it.
    std::shared_ptr<const ReplayFile> replay = nullptr;
    /// Makes the game services kept in file, instead of the local ones (a test counts what the game asks
    /// of them).
    std::function<std::unique_ptr<LocalGameServices>(const std::filesystem::path& file, Log& log)>
        gameServices = nullptr;
    /// The physics world's settings (a test may turn gravity off).
    PhysicsWorldSettings physics = {};
    /// Only the frame's systems and the game's own stores: no scenes or scene content, and none of the
    /// services that reach outside the game (the leaderboard screen, shipped files, the address opener,
    /// the share sheet, dialogs, the name prompt, the privacy page). Component tests build their objects
    /// by hand and add the doubles they need.
    bool bare = false;
    /// The fonts and content being made ahead (on a worker while the window opened): the wiring waits for
    /// them where it would make its own. content, when set, still wins for the content.
    StartupAssets* assets = nullptr;
};

/// Puts the whole game into an engine as the command line asks, in the order the frame needs: the bot
/// (before input, so its taps land in the frame it decides them), the screen, input, the settings store,
/// game services, physics, the interface, rendering (headless until a window backend is set), the sound,
/// the trace and the scenes. The binary, the whole-run tests, the benchmarks and (bare) the component
/// tests' world all wire the game here.
class GameSetup {
public:
    /// report receives each finished run's JSON line (with a bot). Nothing, with the reason in error, when
    /// a file the options name cannot be written, a shipped file is missing or a value is bad.
    static std::optional<GameWiring> Wire(Engine& engine, const Options& options, const StoragePaths& paths,
                                          std::function<void(const std::string&)> report, std::string& error,
                                          const WiringDoubles& doubles = {});
    /// The driver that runs the frames: a window, or headless as fast as the CPU allows. Nothing, with the
    /// reason in error, when the window cannot be made. appId: the desktop entry's id, which names the
    /// window's class and its shipped icon. stats: measured per frame when given.
    /// frameTimes: each frame's length, a recording's (the driver stops after the last); empty: as
    /// the options say.
    /// window: opened beforehand by OpenWindow with the same options and paths; null opens one here.
    static std::unique_ptr<AppDriver> MakeDriver(Engine& engine, const Options& options,
                                                 const StoragePaths& paths, const std::string& appId,
                                                 FrameStats* stats, std::string& error,
                                                 std::vector<float> frameTimes = {},
                                                 std::unique_ptr<SdlWindow> window = nullptr);
    /// The window a windowed driver runs in, opened before the wiring so that SDL's video start and the
    /// GL context overlap the fonts and content being made (StartupAssets). Null, with the reason in
    /// error, when the window cannot be made. log: the window's notes.
    static std::unique_ptr<SdlWindow> OpenWindow(const Options& options, const StoragePaths& paths,
                                                 const std::string& appId, Log& log, std::string& error);
    /// Reads the recording that --replay names and takes its seed and device into the options, and its
    /// screen size when headless (a window keeps its own). Null, with the reason in error, when it cannot
    /// be read or is not a recording.
    static std::shared_ptr<const ReplayFile> LoadReplay(Options& options, std::string& error);
    /// For a run's own record: plays the session up to the run as a player would come to it (the menu,
    /// then the game scene through its transition), in frames of 1/60 s that belong to no recording, so
    /// that the record's frames begin with the run. False, with the reason in error, when the run never
    /// starts.
    static bool PlayUpToRun(Engine& engine, std::string& error);
};

} // namespace zintor
