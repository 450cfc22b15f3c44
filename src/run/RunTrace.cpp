/*
 * Passes each event to the listener and, once a file is open, writes it there as one line of JSON.
 */
#include "run/RunTrace.h"

#include "platform/core/Engine.h"

namespace zintor {

RunTrace::~RunTrace() {
    if (file) {
        std::fclose(file);
    }
}

bool RunTrace::Open(const std::filesystem::path& path) {
    // Opened into a local first: on failure the file already in use stays open and keeps receiving
    // events.
    std::FILE* opened = std::fopen(path.c_str(), "w");
    if (!opened) {
        return false;
    }
    if (file) {
        std::fclose(file);
    }
    file = opened;
    return true;
}

void RunTrace::Record(const Engine& engine, const std::string& ev, nlohmann::json fields) {
    if (listener) {
        listener(ev, fields);
    }
    if (!file) {
        return;
    }
    // Event "x" in frame 12 with a field n of 3 becomes {"ev":"x","frame":12,"n":3}.
    nlohmann::json line = {{"frame", engine.GetTime().FrameCount()}, {"ev", ev}};
    for (auto& [key, value] : fields.items()) {
        line[key] = value;
    }
    std::fputs((line.dump() + "\n").c_str(), file);
    // Flushed per event: a run that is cut short still leaves its events behind.
    std::fflush(file);
}

RunTrace* FindTrace(Engine& engine) {
    return engine.GetSystem<RunTrace>();
}

} // namespace zintor
