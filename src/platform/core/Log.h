#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace zintor {

/// The engine's log: lines go to stderr and, once a file is set, to the log file. The latest warnings
/// are kept so tests and tools can read what was said.
class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    /// Appends to this file from now on; false (with a warning on stderr) when it cannot be opened.
    bool SetFile(const std::filesystem::path& path);
    const std::filesystem::path& FilePath() const { return filePath; }
    /// Informational lines go to the file only, so a headless run's stdout and stderr stay clean. Info
    /// may be called from any thread (the file is set before other threads start).
    void Info(const std::string& line);
    void Warning(const std::string& line);
    const std::vector<std::string>& Warnings() const { return warnings; }
    void SetQuiet(bool q) { quiet = q; }

private:
    void Write(const char* level, const std::string& line);

    static constexpr size_t kKeptWarnings = 64;
    std::filesystem::path filePath;
    std::FILE* file = nullptr;
    std::mutex writing;
    std::vector<std::string> warnings;
    bool quiet = false;
};

} // namespace zintor
