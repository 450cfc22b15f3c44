/*
 * Picks the store: a database text that is present, even an empty one, selects PostgreSQL and
 * leaves the SQLite path unused.
 */
#include "server/StorageFactory.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace zintor::server {

std::unique_ptr<Storage> StorageFactory::Open(const std::optional<std::string>& database,
                                              const std::filesystem::path& sqliteFile) {
    if (database) {
        return std::make_unique<PostgresStorage>(*database, kPostgresConnections);
    }
    return std::make_unique<SqliteStorage>(sqliteFile);
}

} // namespace zintor::server
