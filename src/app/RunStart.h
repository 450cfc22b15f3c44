#pragma once

#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

class Engine;

/// Every run starts afresh, whatever the session did before it: as the game scene starts (before any of
/// its components is created), the engine's random numbers take the run's own seed, the time scale is
/// 1, the fixed step's clock starts over and the physics world is a new one. So a run plays the same
/// from its seed and its input alone, which a run's own record (RunRecorder) and the server's replay of
/// it rely on.
class RunStart : public EngineSystem {
public:
    /// A run's seed, and the server's ticket it was drawn for (empty: none).
    struct Seed {
        uint64_t seed = 0;
        std::string ticket;
    };
    /// Where the next run's seed comes from; nothing: one drawn from the session's own random numbers,
    /// so a session's --seed still decides every run of it.
    using SeedSource = std::function<std::optional<Seed>()>;

    explicit RunStart(Engine& engine);

    void SetSeedSource(SeedSource source) { seedSource = std::move(source); }
    /// Runs as each run starts, with its seed, after the engine has been set up for it.
    void OnRunStart(std::function<void(Engine&, const Seed&)> listener) {
        listeners.push_back(std::move(listener));
    }
    /// Runs started so far.
    int RunsStarted() const { return runsStarted; }

private:
    void SceneStarting(const std::string& scene);

    Engine& engine;
    SeedSource seedSource;
    std::vector<std::function<void(Engine&, const Seed&)>> listeners;
    int runsStarted = 0;
};

} // namespace zintor
