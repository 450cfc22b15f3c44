#pragma once

#include "server/SqlStorage.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>

struct sqlite3;

namespace zintor::server {

/// The embedded store: one SQLite file in WAL mode, one connection that every thread takes in turn (the
/// server's requests are short; a board read is an index range). Its verifiers are threads of the same
/// process, so a taken job is held in memory: a killed server's jobs are simply queued again at start.
/// The row logic is SqlStorage's; the driver and its name for bytes are here.
class SqliteStorage : public SqlStorage {
public:
    /// Opens (or makes) the file; throws std::runtime_error when it cannot.
    explicit SqliteStorage(const std::filesystem::path& file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    std::unique_ptr<RunJob> NextJob() override;
    bool SharedByProcesses() const override { return false; }

    /// An online copy of the whole database into a new file (SQLite's backup), consistent while the
    /// server runs; throws std::runtime_error on failure.
    void BackupTo(const std::filesystem::path& target);
    /// Replaces the database's content with a backup's (the server must not be running).
    static void Restore(const std::filesystem::path& backup, const std::filesystem::path& file);

protected:
    std::unique_ptr<SqlSession> Session() override;
    Dialect SchemaDialect() const override;

private:
    class Connection;
    class Job;
    void Release(const std::string& runId);
    void Exec(const char* sql);
    /// Copies the write-ahead log into the file every kCheckpointEvery, on a connection of its own.
    void Checkpoints(const std::filesystem::path& file);
    static constexpr std::chrono::seconds kCheckpointEvery{1};

    sqlite3* db = nullptr;
    std::mutex lock;
    /// Runs a verifier holds now; guarded by lock.
    std::set<std::string> taken;
    std::mutex checkpointLock;
    std::condition_variable checkpointWake;
    bool stopping = false;
    std::thread checkpointer;
};

} // namespace zintor::server
