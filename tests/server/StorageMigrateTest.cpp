// The schema is brought up to date at every start: a database of the first version gains what came
// since and keeps its rows; one from a newer server is refused.
#include "harness/ScratchFolder.h"
#include "server/SqliteStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zintor;
using namespace zintor::server;

namespace {

/// Runs SQL on the file directly, as another program would.
void Exec(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(StorageMigrate, AFirstVersionDatabaseGainsTheLimitsAndKeepsItsRows) {
    test::ScratchFolder folder("storage-migrate");
    const std::filesystem::path file = folder.path / "db.sqlite3";
    {
        SqliteStorage store(file);
        store.Migrate();
        store.AddPlayer({"p_1", "Ada", true, std::string(32, 'h'), 5, 0, 0});
    }
    // What a server of the first version left: its tables only.
    Exec(file,
         "DROP TABLE rate_buckets; DROP TABLE server_keys; DELETE FROM schema_version WHERE version > 1");
    SqliteStorage store(file);
    store.Migrate();
    ASSERT_TRUE(store.FindPlayer("p_1"));
    EXPECT_EQ(store.FindPlayer("p_1")->name, "Ada");
    EXPECT_EQ(store.AddressSalt().size(), 2 * 32u);
    EXPECT_EQ(store.TakeToken("limit", "key", 1, 0.5, 100), 0);
    EXPECT_EQ(store.TakeToken("limit", "key", 1, 0.5, 100), 2);
    EXPECT_EQ(store.TakeToken("limit", "key", 1, 0.5, 102), 0);
    std::string salt = store.AddressSalt();
    store.Migrate();
    EXPECT_EQ(store.AddressSalt(), salt) << "a second start changes nothing";

    Exec(file, "INSERT INTO schema_version (version) VALUES (99)");
    EXPECT_THROW(store.Migrate(), std::runtime_error);
}

} // namespace
