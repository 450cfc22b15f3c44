#pragma once

#include "platform/core/EngineSystem.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace zintor {

class Engine;

/// The game's event trace: one JSON line per thing a component did, with the frame it did it in. The
/// autoplay bot listens to it too. Without a trace system nothing is recorded.
class RunTrace : public EngineSystem {
public:
    RunTrace() = default;
    ~RunTrace() override;

    /// Writes every event to this file from now on; false when it cannot be opened.
    bool Open(const std::filesystem::path& path);
    /// Closes the file. False, with the reason in error, when any event could not be written (a full
    /// disk): the trace is then incomplete.
    bool Close(std::string& error);
    /// Called with each event as it is recorded.
    void SetListener(std::function<void(const std::string& ev, const nlohmann::json& fields)> listener) {
        this->listener = std::move(listener);
    }
    void Record(const Engine& engine, const std::string& ev, nlohmann::json fields);

private:
    std::FILE* file = nullptr;
    std::filesystem::path path;
    /// The first write error, empty while every event got out.
    std::string writeError;
    std::function<void(const std::string&, const nlohmann::json&)> listener;
};

RunTrace* FindTrace(Engine& engine);

/// Records an event if the engine has a trace; the fields are only built then.
template <class Fields> void Trace(Engine& engine, const char* ev, Fields&& fields) {
    if (RunTrace* trace = FindTrace(engine)) {
        trace->Record(engine, ev, fields());
    }
}
inline void Trace(Engine& engine, const char* ev) {
    Trace(engine, ev, [] { return nlohmann::json::object(); });
}

} // namespace zintor
