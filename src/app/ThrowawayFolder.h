#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zintor {

/// A fresh private folder under the system's temporary folder, removed with everything in it when this
/// goes: where a bot or headless run keeps its saved data, so that it never writes the player's own high
/// score or leaderboard.
class ThrowawayFolder {
public:
    /// Nothing, with the reason in error, when no folder can be made.
    static std::unique_ptr<ThrowawayFolder> Create(const std::string& prefix, std::string& error);
    ~ThrowawayFolder();
    ThrowawayFolder(const ThrowawayFolder&) = delete;
    ThrowawayFolder& operator=(const ThrowawayFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    explicit ThrowawayFolder(std::filesystem::path p) : path(std::move(p)) {}
    std::filesystem::path path;
};

} // namespace zintor
