#pragma once

#include "app/RunReport.h"
#include "platform/core/EngineSystem.h"

namespace zintor {

/// Keeps a RunReport of the session where no bot does (a recorded or replayed session), so the player's
/// runs get their lines as the bot's do: events as the game reports them, the stuck watch once a frame.
class RunReporter : public EngineSystem {
public:
    RunReporter(int maxSegments, std::function<void(const std::string&)> print)
        : report(maxSegments, std::move(print)) {}

    void OnEvent(Engine& engine, const GameEvent& event) { report.OnEvent(engine, event); }
    void BeginFrame(Engine& engine) override { report.Watch(engine); }

private:
    RunReport report;
};

} // namespace zintor
