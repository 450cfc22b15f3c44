#pragma once

#include "platform/core/EngineSystem.h"

#include <filesystem>

namespace zintor {

/// Where the game keeps what it makes for the player (the share picture, saved services data): the
/// app's persistent data folder, as the platform gives it (StoragePaths::dataFolder).
class PersistentData : public EngineSystem {
public:
    explicit PersistentData(std::filesystem::path folder) : folder(std::move(folder)) {}
    const std::filesystem::path& Folder() const { return folder; }

private:
    std::filesystem::path folder;
};

} // namespace zintor
