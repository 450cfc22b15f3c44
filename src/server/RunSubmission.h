#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace zintor::server {

/// The body of POST /v1/runs, checked member by member (docs/API.md).
struct RunSubmission {
    static constexpr size_t kMaxPackedRecord = size_t{1} << 20;
    static constexpr size_t kMaxBuildId = 128;
    static constexpr size_t kMaxLine = 4096;

    /// Empty for a run played without a ticket.
    std::string ticket;
    std::string build;
    /// The claimed run line, as compact JSON.
    std::string line;
    /// The gzip'd recording, decoded from its base64.
    std::string record;
    double sentAfterEnd = 0;

    /// The submission, or nothing with the HTTP status (400, 413) and the error's code and message.
    static std::optional<RunSubmission> Parse(const nlohmann::json& body, int& status, std::string& code,
                                              std::string& message);
};

} // namespace zintor::server
