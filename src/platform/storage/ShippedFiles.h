#pragma once

#include "platform/core/EngineSystem.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

/// The read-only files shipped with the game (the language files), found by plain name in a list of
/// folders searched in order. Added to the engine as a system so components can read them.
class ShippedFiles : public EngineSystem {
public:
    explicit ShippedFiles(std::vector<std::filesystem::path> folders) : folders(std::move(folders)) {}

    /// The first regular file of this name; nothing for a name that could climb out of the folders.
    std::optional<std::filesystem::path> Find(const std::string& name) const;
    /// The whole file, or nothing with the reason (naming the file) in error: not shipped, not a regular
    /// file, larger than maxBytes, unreadable.
    std::optional<std::string> Read(const std::string& name, size_t maxBytes, std::string& error) const;

    const std::vector<std::filesystem::path>& Folders() const { return folders; }

private:
    std::vector<std::filesystem::path> folders;
};

} // namespace zintor
