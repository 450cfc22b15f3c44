#pragma once

#include "app/Options.h"

#include <functional>
#include <string>

namespace zintor {

class Engine;
class KeyValueStore;
struct StoragePaths;

/// Puts the whole game into an engine as the command line asks: the bot and the trace, the screen,
/// input, the settings store, game services, physics, the interface, rendering (headless until a window
/// backend is set), the sound and the scenes. The binary, the whole-run tests and the benchmarks share it.
class GameSetup {
public:
    /// report receives each finished run's JSON line (with --autoplay). Nothing, with the reason in error,
    /// when a file the options name cannot be written or a value is bad.
    static KeyValueStore* Prepare(Engine& engine, const Options& options, const StoragePaths& paths,
                                  std::function<void(const std::string&)> report, std::string& error);
    /// Everything Prepare does but composing the sounds and registering the scenes: for callers that
    /// register content of their own (tests share one composed copy across many engines).
    static KeyValueStore* AddSystems(Engine& engine, const Options& options, const StoragePaths& paths,
                                     std::function<void(const std::string&)> report, std::string& error);
};

} // namespace zintor
