/*
 * Builds the storage backend named by its kind on a new database and migrates it, so the caller
 * can use it at once and owns it.
 */
#include "server/TestStores.h"

#include "server/PostgresCluster.h"
#include "server/PostgresStorage.h"

#include <gtest/gtest.h>

namespace zintor::test {

std::unique_ptr<server::Storage> MakeStore(const std::string& kind, const ScratchFolder& folder) {
    std::unique_ptr<server::Storage> store;
    if (kind == "sqlite") {
        store = std::make_unique<server::SqliteStorage>(folder.path / "test.sqlite3");
    }
    if (kind == "postgres") {
        PostgresCluster* cluster = PostgresCluster::Get();
        // Where the suite runs, PostgreSQL is there (scripts/test installs it): its absence fails.
        EXPECT_TRUE(cluster) << PostgresCluster::Why();
        // EXPECT_TRUE notes the failure but carries on, so the pointer is tested again and store
        // stays null.
        if (cluster) {
            store = std::make_unique<server::PostgresStorage>(cluster->NewDatabase(), 32);
        }
    }
    if (store) {
        store->Migrate();
    }
    return store;
}

} // namespace zintor::test
