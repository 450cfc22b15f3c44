#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zintor {

/// The engine's log: lines go to stderr and, once a file is set, to the log file. The latest warnings
/// are kept so tests and tools can read what was said.
///
/// The file never grows for ever: past kMaxFileBytes it is renamed to "<file>.1" (replacing the one
/// before) and a fresh file is begun, at SetFile and while lines are written, so the last two logs are
/// kept. The same warning is said at most once every kRepeatSeconds; the next time it is said, it says
/// how often it was held back.
class Log {
public:
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 20;
    static constexpr double kRepeatSeconds = 60;

    Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    /// Appends to this file from now on (making its folder), rotating it first when it is over the size;
    /// false, with a warning, when it cannot be opened, is not a regular file (a link in its place is not
    /// followed, a FIFO never waited on) or cannot be rotated: the game then plays on without a log file.
    /// A rotation that fails later ends the file there, for the same reason.
    bool SetFile(const std::filesystem::path& path);
    const std::filesystem::path& FilePath() const { return filePath; }
    /// Informational lines go to the file only, so a headless run's stdout and stderr stay clean. Info
    /// may be called from any thread (the file is set before other threads start).
    void Info(const std::string& line);
    void Warning(const std::string& line);
    /// The line as the log writes it: control characters as escapes (\n, \x00, ...), so that a value a
    /// line quotes can neither begin a line of its own nor cut this one short.
    static std::string Escape(const std::string& line);
    /// Every warning, also those that the repeat limit kept out of stderr and the file.
    const std::vector<std::string>& Warnings() const { return warnings; }
    void SetQuiet(bool q) { quiet = q; }
    /// Where the repeat limit reads the time, seconds; a steady clock unless a test sets its own.
    void SetClock(std::function<double()> secondsNow) { clock = std::move(secondsNow); }

private:
    struct Repeat {
        double lastSaid = 0;
        uint64_t heldBack = 0;
    };
    /// The line as it is to be said, or nothing when it was said too recently.
    std::optional<std::string> ThrottleWarning(const std::string& line);
    void Write(const char* level, const std::string& line);
    bool OpenFile(std::string& why);
    bool RotateFile(std::string& why);

    static constexpr size_t kKeptWarnings = 64;
    static constexpr size_t kTrackedRepeats = 256;
    std::filesystem::path filePath;
    std::FILE* file = nullptr;
    std::mutex writing;
    uint64_t fileBytes = 0;
    std::vector<std::string> warnings;
    std::unordered_map<std::string, Repeat> repeats;
    std::function<double()> clock;
    bool quiet = false;
};

} // namespace zintor
