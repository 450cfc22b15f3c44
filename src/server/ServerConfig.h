#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zintor::server {

/// The server's configuration: the game builds it replays, its limits and its ranking rules. Read from
/// a JSON file (--config), every member optional; the defaults are the numbers docs/SERVER.md gives.
struct ServerConfig {
    struct Build {
        /// The id a client sends with its runs.
        std::string id;
        /// The game binary of exactly that build, which replays them.
        std::filesystem::path binary;
    };
    std::vector<Build> builds;

    // Rate limits.
    double requestsPerPlayerPerMinute = 120;
    double requestsPerAddressPerMinute = 600;
    double newPlayersPerAddressPerHour = 10;
    int64_t openTicketsPerPlayer = 20;
    int64_t ticketHours = 24;

    // The verifier's limits on one replay.
    double verifierCpuSeconds = 20;
    double verifierWallSeconds = 30;
    int64_t verifierMemoryMiB = 1024;
    int64_t verifierOutputKiB = 256;
    /// Verifier threads in the server (SQLite); 0: one per core.
    int verifierWorkers = 0;

    // Ranking rules (seconds).
    double submitWindowSeconds = 60;
    /// How far the frames' sum may differ from the real time of the run, both ways: this much plus
    /// timeToleranceShare of the run's length.
    double timeToleranceSeconds = 1.0;
    double timeToleranceShare = 0.02;
    double shortestFrameSeconds = 1.0 / 250;
    double longestFrameSeconds = 0.25;
    /// A run with at least this many PERFECT placements, nearly all of its placements, is held for an
    /// operator instead of ranking.
    int64_t superhumanPerfects = 100;
    double superhumanPerfectShare = 0.98;

    /// Recordings are kept this many days, then only the verified line.
    int64_t recordingDays = 30;

    /// How long a board's top rows are served from memory at most (0: every read asks the database).
    double boardCacheSeconds = 1.0;

    const Build* FindBuild(const std::string& id) const;
    /// The configuration in file; nothing, with the reason in error, when it is not one.
    static std::optional<ServerConfig> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<ServerConfig> Parse(const std::string& text, std::string& error);
};

} // namespace zintor::server
