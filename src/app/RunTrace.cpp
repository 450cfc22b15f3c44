/*
 * Appends one flushed JSON line per event to an open file. The first write failure closes the file
 * and is remembered, so later events are dropped and Close reports the failure at the end.
 */
#include "app/RunTrace.h"

#include "app/EventJson.h"
#include "platform/core/Engine.h"

#include <cerrno>
#include <cstring>

namespace zintor {

// The result is lost here; a caller that wants to know whether the trace is complete must call
// Close itself.
RunTrace::~RunTrace() {
    std::string ignored;
    Close(ignored);
}

bool RunTrace::Close(std::string& error) {
    // fclose can fail too, as it writes what is still buffered, but an earlier error takes
    // precedence.
    if (file && std::fclose(file) != 0 && writeError.empty()) {
        writeError = std::strerror(errno);
    }
    file = nullptr;
    if (!writeError.empty()) {
        error = "the trace file " + path.string() + " could not be written: " + writeError;
        return false;
    }
    return true;
}

bool RunTrace::Open(const std::filesystem::path& path) {
    std::FILE* opened = std::fopen(path.c_str(), "w");
    if (!opened) {
        return false;
    }
    // The old trace is closed only once the new file is open, so a failed Open leaves it running.
    std::string ignored;
    Close(ignored);
    file = opened;
    this->path = path;
    writeError.clear();
    return true;
}

void RunTrace::Record(const GameEvent& event) {
    if (!file) {
        return;
    }
    nlohmann::json line = {{"frame", engine.GetTime().FrameCount()}, {"ev", EventJson::Name(event)}};
    nlohmann::json fields = EventJson::Fields(event);
    for (auto& [key, value] : fields.items()) {
        line[key] = value;
    }
    // Flushed per event: a run that is cut short still leaves its events behind.
    if (std::fputs((line.dump() + "\n").c_str(), file) < 0 || std::fflush(file) != 0) {
        writeError = std::strerror(errno);
        std::fclose(file);
        file = nullptr;
    }
}

} // namespace zintor
