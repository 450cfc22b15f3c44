#include "server/StorageFactory.h"

#include "server/SqliteStorage.h"

namespace zintor::server {

std::unique_ptr<Storage> StorageFactory::Open(const std::optional<std::string>& database,
                                              const std::filesystem::path& sqliteFile) {
    if (database) {
        throw std::runtime_error("this build has no PostgreSQL storage yet");
    }
    return std::make_unique<SqliteStorage>(sqliteFile);
}

} // namespace zintor::server
