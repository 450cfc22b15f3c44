#pragma once

#include "app/ReplayFile.h"
#include "app/RunStart.h"
#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <string>

namespace zintor {

class Engine;
class OnlineGameServices;

/// Records each run of a signed-in player on its own, from the game scene's start to its run line (a
/// ReplayFile run record: the run's seed, the screen, the settings above, every frame's length and
/// input), and hands it with the line and the run's ticket to the online services, which send it to the
/// server. The ticket's start is told as the run starts. Add it after the input system; it writes each
/// frame once the frame has run.
class RunRecorder : public EngineSystem {
public:
    RunRecorder(Engine& engine, OnlineGameServices& services, std::string device, int maxSegments);

    /// The run has started on seed (RunStart's listener).
    void Begin(const RunStart::Seed& seed);
    /// The run's line: the run is over and goes to the services once its last frame is written.
    void Finish(const std::string& line);
    /// A run is being recorded.
    bool Recording() const { return recording; }

    void Present(Engine& engine) override;

    /// The settings as a run record keeps them: every row of the settings table that is stored (the
    /// hand moves CUT; a later setting may move other controls) and the language (the panels' texts,
    /// and so their buttons). Apply puts them back into the stores, for a replay, before the run.
    static ReplayFile::RunSettings SettingsOf(Engine& engine);
    static void Apply(const ReplayFile::RunSettings& settings, Engine& engine);

private:
    void Submit();

    Engine& engine;
    OnlineGameServices& services;
    std::string device;
    int maxSegments;
    bool recording = false;
    std::string ticket;
    std::string record;
    std::string line;
    uint64_t startFrame = 0;
    uint64_t writtenUpTo = 0;
    ReplayFile::ScreenSize screen;
};

} // namespace zintor
