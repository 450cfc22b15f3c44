#pragma once

#include "platform/core/EngineService.h"
#include "rules/GameEvents.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace zintor {

class Engine;

/// The game's event trace: one JSON line per event the game reports, with the frame it happened in.
class RunTrace : public EngineService {
public:
    explicit RunTrace(const Engine& engine) : engine(engine) {}
    ~RunTrace() override;
    RunTrace(const RunTrace&) = delete;
    RunTrace& operator=(const RunTrace&) = delete;

    /// Writes every event to this file from now on; false when it cannot be opened.
    bool Open(const std::filesystem::path& path);
    /// Closes the file. False, with the reason in error, when any event could not be written (a full
    /// disk): the trace is then incomplete.
    bool Close(std::string& error);
    /// Writes the event's line, when a file is open.
    void Record(const GameEvent& event);

private:
    const Engine& engine;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    /// The first write error, empty while every event got out.
    std::string writeError;
};

} // namespace zintor
