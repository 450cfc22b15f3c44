/*
 * Builds the server's configuration from JSON text. Load checks and reads the file, then hands its
 * text to Parse, which starts from the defaults and overwrites only the members it finds. One bad
 * value discards the whole result, so a caller never gets a half-read configuration. Members with
 * unknown names are ignored without an error.
 */
#include "server/ServerConfig.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace zintor::server {

namespace {

/// Reads one optional number member into target; false, with the reason, when it is there but not a
/// number in [low, high].
template <typename T>
bool ReadNumber(const nlohmann::json& doc, const char* key, T& target, double low, double high,
                std::string& error) {
    // An absent member counts as success and leaves target at its default.
    auto it = doc.find(key);
    if (it == doc.end()) {
        return true;
    }
    // The type is tested first because get on a non-number throws. Both ends of the range are
    // allowed.
    if (!it->is_number() || it->get<double>() < low || it->get<double>() > high) {
        error = std::string(key) + " must be a number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    // Converts to the member's own type, so a fraction given for an integer member is cut: 1.5
    // ticketHours becomes 1.
    target = it->get<T>();
    return true;
}

} // namespace

// The first entry wins when two share an id. The pointer leads into builds, so it holds only while
// this configuration lives and its list is unchanged.
const ServerConfig::Build* ServerConfig::FindBuild(const std::string& id) const {
    for (const Build& build : builds) {
        if (build.id == id) {
            return &build;
        }
    }
    return nullptr;
}

std::optional<ServerConfig> ServerConfig::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The size is checked before the file is read into memory. When file_size fails it returns the
    // largest uintmax_t, so that case is refused here too.
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > uintmax_t{1}
                                                                                                  << 20) {
        error = "the configuration " + file.string() + " is not a file of at most 1 MiB";
        return std::nullopt;
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::optional<ServerConfig> config = Parse(text.str(), error);
    if (!config) {
        // Puts the file's name before Parse's reason, which knows only the text.
        error = file.string() + ": " + error;
    }
    return config;
}

std::optional<ServerConfig> ServerConfig::Parse(const std::string& text, std::string& error) {
    // With exceptions turned off, broken JSON gives a discarded value, which fails the object test
    // like a list or a number would.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    ServerConfig config;
    // Without this member the list stays empty, and FindBuild then finds nothing for any id.
    if (auto builds = doc.find("builds"); builds != doc.end()) {
        if (!builds->is_array()) {
            error = "builds must be a list";
            return std::nullopt;
        }
        for (const nlohmann::json& build : *builds) {
            // The order matters: operator[] on a const object needs the key to exist, so contains
            // goes before each access.
            if (!build.is_object() || !build.contains("id") || !build["id"].is_string() ||
                !build.contains("binary") || !build["binary"].is_string() ||
                build["id"].get<std::string>().empty()) {
                error = "each build has an id and a binary";
                return std::nullopt;
            }
            config.builds.push_back({build["id"].get<std::string>(), build["binary"].get<std::string>()});
        }
    }
    // The chain stops at the first failure, so error names the first bad member in this order. The
    // ranges also protect later arithmetic: the largest verifierMemoryMiB, 1 << 20, is 2^40 bytes
    // once shifted.
    bool ok =
        ReadNumber(doc, "requestsPerPlayerPerMinute", config.requestsPerPlayerPerMinute, 1, 1e9, error) &&
        ReadNumber(doc, "requestsPerAddressPerMinute", config.requestsPerAddressPerMinute, 1, 1e9, error) &&
        ReadNumber(doc, "newPlayersPerAddressPerHour", config.newPlayersPerAddressPerHour, 1, 1e9, error) &&
        ReadNumber(doc, "openTicketsPerPlayer", config.openTicketsPerPlayer, 1, 1e6, error) &&
        ReadNumber(doc, "ticketHours", config.ticketHours, 1, 24 * 365, error) &&
        ReadNumber(doc, "verifierCpuSeconds", config.verifierCpuSeconds, 1, 3600, error) &&
        ReadNumber(doc, "verifierWallSeconds", config.verifierWallSeconds, 1, 3600, error) &&
        ReadNumber(doc, "verifierMemoryMiB", config.verifierMemoryMiB, 64, 1 << 20, error) &&
        ReadNumber(doc, "verifierOutputKiB", config.verifierOutputKiB, 4, 1 << 20, error) &&
        ReadNumber(doc, "verifierWorkers", config.verifierWorkers, 0, 1024, error) &&
        ReadNumber(doc, "submitWindowSeconds", config.submitWindowSeconds, 0, 86400, error) &&
        ReadNumber(doc, "timeToleranceSeconds", config.timeToleranceSeconds, 0, 3600, error) &&
        ReadNumber(doc, "timeToleranceShare", config.timeToleranceShare, 0, 1, error) &&
        ReadNumber(doc, "shortestFrameSeconds", config.shortestFrameSeconds, 0, 1, error) &&
        ReadNumber(doc, "longestFrameSeconds", config.longestFrameSeconds, 0, 1, error) &&
        ReadNumber(doc, "superhumanPerfects", config.superhumanPerfects, 1, 1e9, error) &&
        ReadNumber(doc, "superhumanPerfectShare", config.superhumanPerfectShare, 0, 1, error) &&
        ReadNumber(doc, "recordingDays", config.recordingDays, 1, 36500, error) &&
        ReadNumber(doc, "boardCacheSeconds", config.boardCacheSeconds, 0, 60, error);
    if (!ok) {
        return std::nullopt;
    }
    return config;
}

} // namespace zintor::server
