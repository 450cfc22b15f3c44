/*
 * Works out where a game's files live, then creates or searches those folders. ForUser picks the
 * per-user folders from dataDir or the environment and copies its search list from Shipped, which
 * leaves the per-user ones empty. Nothing is written to disk before CreateFolders. FindShippedFile
 * and DescribeShippedFolders walk the same list in the same order, so a message built from it
 * matches the search.
 */
#include "platform/storage/StoragePaths.h"

#include "platform/EngineConfig.h"

#include <cstdlib>

namespace zintor {

namespace {
std::filesystem::path FromEnvironment(const char* variable, const char* homeFallback) {
    // A relative value counts as unset, since it would shift with the working directory.
    if (const char* value = std::getenv(variable);
        value && *value && std::filesystem::path(value).is_absolute()) {
        return value;
    }
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the result is relative, such as "./.config".
    return std::filesystem::path(home && *home ? home : ".") / homeFallback;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path signals failure; Shipped must test for it, or "assets" would resolve against
    // the working directory.
    return ec ? std::filesystem::path() : exe.parent_path();
}
} // namespace

StoragePaths StoragePaths::ForUser(const std::string& appName,
                                   const std::optional<std::filesystem::path>& dataDir) {
    StoragePaths paths;
    if (dataDir) {
        paths.dataFolder = *dataDir;
        paths.configFolder = *dataDir;
        paths.stateFolder = *dataDir;
    } else {
        paths.dataFolder = FromEnvironment("XDG_DATA_HOME", ".local/share") / appName;
        paths.configFolder = FromEnvironment("XDG_CONFIG_HOME", ".config") / appName;
        paths.stateFolder = FromEnvironment("XDG_STATE_HOME", ".local/state") / appName;
    }
    paths.shippedFolders = Shipped().shippedFolders;
    return paths;
}

StoragePaths StoragePaths::Shipped() {
    StoragePaths paths;
#ifdef __EMSCRIPTEN__
    // The web build packs its shipped files into the page's data file, unpacked to this folder.
    paths.shippedFolders.push_back("/assets");
#endif
    if (auto exe = ExecutableFolder(); !exe.empty()) {
        paths.shippedFolders.push_back(exe / "assets");
        // Folds ".." as text only, so the folder need not exist: /opt/bin with ../share/zintor
        // gives /opt/share/zintor.
        paths.shippedFolders.push_back((exe / build::kShippedFromBinary).lexically_normal());
    }
    return paths;
}

bool StoragePaths::CreateFolders(std::string* error) const {
    // The state folder holds only the log, which the game can do without (Log::SetFile makes it).
    for (const auto& folder : {dataFolder, configFolder}) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // An existing folder is no error. A failure on the second folder leaves the first in
        // place.
        if (ec) {
            if (error) {
                *error = "cannot create " + folder.string() + ": " + ec.message();
            }
            return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> StoragePaths::FindShippedFile(const std::string& name) const {
    // Shipped names are plain file names; anything that could climb out of the folders is refused.
    std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute() || name.find("..") != std::string::npos) {
        return std::nullopt;
    }
    for (const auto& folder : shippedFolders) {
        std::error_code ec;
        // With ec, a folder that cannot be examined counts as a miss and the search goes on
        // instead of throwing.
        if (std::filesystem::is_regular_file(folder / relative, ec)) {
            return folder / relative;
        }
    }
    return std::nullopt;
}

std::string StoragePaths::DescribeShippedFolders() const {
    if (shippedFolders.empty()) {
        return "no folder (the executable's own path is unknown)";
    }
    std::string text;
    for (size_t i = 0; i < shippedFolders.size(); ++i) {
        // Three folders read "A, B, then C"; testing i == 0 first keeps a lone folder free of
        // "then".
        text += (i == 0                           ? ""
                 : i + 1 == shippedFolders.size() ? ", then "
                                                  : ", ") +
                shippedFolders[i].string();
    }
    return text;
}

} // namespace zintor
