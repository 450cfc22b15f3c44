#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

class Log;

/// Runs waiting to be sent: one file per run in a folder of the data folder, each written atomically
/// the moment the run is handed over, so a run survives a kill at any instant, and removed only once
/// the server has it. Files are read as outside input (only regular files, capped in size); one that
/// cannot be used is moved aside, never sent and never deleted.
class RunOutbox {
public:
    /// A submission's body is at most 1.5 MiB; a file beyond this is not one of ours.
    static constexpr size_t kMaxFileBytes = size_t(2) << 20;
    /// Runs kept at most; past it the oldest is moved aside (a player offline for thousands of runs
    /// keeps their best locally, on the device's board, in any case).
    static constexpr size_t kMaxRuns = 500;

    RunOutbox(std::filesystem::path folder, Log& log);

    /// Adds a run's submission body (a JSON object); false, with a warning, when it cannot be saved.
    bool Add(const std::string& body);
    /// The oldest run's body, or nothing when none waits (a file that cannot be used is moved aside on
    /// the way).
    std::optional<std::string> Oldest();
    /// The oldest run is with the server: its file goes.
    void RemoveOldest();
    /// The oldest run is to be sent as body from now on (without the ticket it had).
    bool ReplaceOldest(const std::string& body);
    /// The oldest run cannot be sent (the server refused its body): its file is moved aside with a
    /// warning that says why.
    void SetAsideOldest(const std::string& why);
    /// Every waiting run goes (the player deleted their profile from the server).
    void Clear();
    size_t Size() const { return files.size(); }

private:
    void Scan();

    std::filesystem::path folder;
    Log& log;
    /// Oldest first (names sort by the time they were added).
    std::vector<std::filesystem::path> files;
    uint64_t added = 0;
};

} // namespace zintor
