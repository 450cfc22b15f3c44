#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

/// Where a player's data lives and where the shipped read-only files are.
struct StoragePaths {
    /// Persistent data: share picture, saved services data. $XDG_DATA_HOME/<app>/ by default
    /// (~/.local/share/<app>/).
    std::filesystem::path dataFolder;
    /// What the game keeps about its own running, the log: $XDG_STATE_HOME/<app>/ by default
    /// (~/.local/state/<app>/).
    std::filesystem::path stateFolder;
    /// Settings: $XDG_CONFIG_HOME/<app>/ by default (~/.config/<app>/).
    std::filesystem::path configFolder;
    /// Folders searched, in order, for shipped files.
    std::vector<std::filesystem::path> shippedFolders;

    /// The per-user folders, or dataDir for both when given, and the shipped folders of Shipped().
    static StoragePaths ForUser(const std::string& appName,
                                const std::optional<std::filesystem::path>& dataDir);
    /// Only the shipped folders, both found from where the running executable is, so a built or
    /// installed game can be moved anywhere: "assets/" beside it (the build folder), then the installed
    /// data folder relative to it ("../share/zintor" for a binary in bin/). No absolute path of the
    /// machine that built it is ever searched.
    static StoragePaths Shipped();

    /// Creates the data and config folders; false when either cannot be made. The state folder is the
    /// log's, made when the log is opened: without it the game plays on without a log file.
    bool CreateFolders(std::string* error = nullptr) const;
    /// The first shipped file of this name, if there is one.
    std::optional<std::filesystem::path> FindShippedFile(const std::string& name) const;
    /// The shipped folders as a reader can take them in ("A, then B"), for an error about a missing file.
    std::string DescribeShippedFolders() const;
};

} // namespace zintor
