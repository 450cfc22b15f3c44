#pragma once

#include "server/Storage.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace zintor::server {

/// Opens the store the command line names: PostgreSQL at a postgresql:// address, else the SQLite file.
class StorageFactory {
public:
    static std::unique_ptr<Storage> Open(const std::optional<std::string>& database,
                                         const std::filesystem::path& sqliteFile);
    /// Connections to PostgreSQL one process keeps at most: its HTTP threads and verifiers take them in turn.
    static constexpr int kPostgresConnections = 48;
};

} // namespace zintor::server
