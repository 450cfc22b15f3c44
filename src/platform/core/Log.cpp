#include "platform/core/Log.h"

namespace zintor {

Log::~Log() {
    if (file) {
        std::fclose(file);
    }
}

bool Log::SetFile(const std::filesystem::path& path) {
    std::FILE* opened = std::fopen(path.c_str(), "a");
    if (!opened) {
        Warning("cannot open the log file " + path.string());
        return false;
    }
    if (file) {
        std::fclose(file);
    }
    file = opened;
    filePath = path;
    return true;
}

void Log::Info(const std::string& line) {
    Write("info", line);
}

void Log::Warning(const std::string& line) {
    if (warnings.size() == kKeptWarnings) {
        warnings.erase(warnings.begin());
    }
    warnings.push_back(line);
    if (!quiet) {
        std::fprintf(stderr, "zintor: warning: %s\n", line.c_str());
    }
    Write("warning", line);
}

void Log::Write(const char* level, const std::string& line) {
    std::lock_guard<std::mutex> hold(writing);
    if (file) {
        std::fprintf(file, "%s: %s\n", level, line.c_str());
        std::fflush(file);
    }
}

} // namespace zintor
