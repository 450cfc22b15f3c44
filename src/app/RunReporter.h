#pragma once

#include "app/RunReport.h"
#include "platform/core/EngineSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace zintor {

/// Keeps a RunReport of the session where no bot does, so the player's runs get their lines as the bot's
/// do: events as the game reports them and, where watchStuck, the stuck watch once a frame (a player who
/// pauses for a while is not stuck; a recorded session and its replay watch alike).
class RunReporter : public EngineSystem {
public:
    RunReporter(int maxSegments, std::function<void(const std::string&)> print, bool watchStuck = true)
        : report(maxSegments, [this](const std::string& line) { Tell(line); }), print(std::move(print)),
          watchStuck(watchStuck) {}

    void OnEvent(Engine& engine, const GameEvent& event) { report.OnEvent(engine, event); }
    void BeginFrame(Engine& engine) override {
        if (watchStuck) {
            report.Watch(engine);
        }
    }
    /// Also hands each line to taker.
    void AlsoTell(std::function<void(const std::string&)> taker) { takers.push_back(std::move(taker)); }

private:
    void Tell(const std::string& line) {
        if (print) {
            print(line);
        }
        for (const auto& taker : takers) {
            taker(line);
        }
    }

    RunReport report;
    std::function<void(const std::string&)> print;
    std::vector<std::function<void(const std::string&)>> takers;
    bool watchStuck;
};

} // namespace zintor
