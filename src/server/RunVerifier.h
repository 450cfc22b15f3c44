#pragma once

#include "server/RunRecord.h"
#include "server/ServerConfig.h"
#include "server/Storage.h"

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace zintor::server {

/// Judges one submitted run: unpacks and reads its recording, replays it with the game build that
/// recorded it as a child process under the configuration's limits (ReplayProcess), compares the
/// replay's run line with the claimed one, and applies the ranking rules (docs/SERVER.md). Nothing a run
/// holds can make it judge another run: each replay has a scratch folder of its own, removed after.
class RunVerifier {
public:
    /// scratchRoot: where the replays' scratch folders are made.
    RunVerifier(const ServerConfig& config, std::filesystem::path scratchRoot)
        : config(config), scratchRoot(std::move(scratchRoot)) {}

    RunOutcome Verify(const RunRow& run) const;

    /// The ranking rules alone, for a run whose replay matched: empty when it ranks, else why not.
    std::string RankingRule(const RunRow& run, const RunRecord& record, int64_t perfects, int64_t segments,
                            bool& flagged) const;

    static constexpr size_t kMaxRecordBytes = size_t{16} << 20;

private:
    /// Replays the recording; fills line with the one run line and runStartFrame with the frame the
    /// run's scene was loaded in, or returns the reason for rejecting the run.
    std::string Replay(const ServerConfig::Build& build, const std::string& recording, nlohmann::json& line,
                       uint64_t& runStartFrame) const;

    const ServerConfig& config;
    std::filesystem::path scratchRoot;
};

} // namespace zintor::server
