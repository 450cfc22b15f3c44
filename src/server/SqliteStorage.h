#pragma once

#include "server/Storage.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

struct sqlite3;

namespace zintor::server {

/// The embedded store: one SQLite file in WAL mode, one connection that every thread takes in turn (the
/// server's requests are short; a board read is an index range). Its verifiers are threads of the same
/// process, so a taken job is held in memory: a killed server's jobs are simply queued again at start.
/// All of its SQL is in SqliteStorage.cpp.
class SqliteStorage : public Storage {
public:
    /// Opens (or makes) the file; throws std::runtime_error when it cannot.
    explicit SqliteStorage(const std::filesystem::path& file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    void Migrate() override;
    void AddPlayer(const PlayerRow& player) override;
    std::optional<PlayerRow> FindPlayer(const std::string& id) override;
    void UpdatePlayer(const std::string& id, const std::string& name, bool listed) override;
    bool DeletePlayer(const std::string& id) override;
    void RaiseClaimedHighScore(const std::string& id, int64_t value) override;
    void AddTicket(const TicketRow& ticket) override;
    std::optional<TicketRow> FindTicket(const std::string& id) override;
    int64_t CountOpenTickets(const std::string& player, int64_t nowMs) override;
    void MarkStarted(const std::string& ticket, int64_t nowMs) override;
    SubmitResult AddRun(const RunRow& run, std::string& existingRun) override;
    std::optional<RunRow> FindRun(const std::string& id) override;
    std::unique_ptr<RunJob> NextJob() override;
    int64_t QueuedRuns() override;
    std::vector<BoardRow> Board(BoardKind kind, const std::string& day, int64_t limit,
                                int64_t offset) override;
    std::optional<BoardRow> PlayerRowOn(BoardKind kind, const std::string& day,
                                        const std::string& player) override;
    int64_t PurgeRecordings(int64_t cutoffMs) override;

    /// An online copy of the whole database into a new file (SQLite's backup), consistent while the
    /// server runs; throws std::runtime_error on failure.
    void BackupTo(const std::filesystem::path& target);
    /// Replaces the database's content with a backup's (the server must not be running).
    static void Restore(const std::filesystem::path& backup, const std::filesystem::path& file);

private:
    class Job;
    void Finish(const RunRow& run, const RunOutcome& outcome);
    void Release(const std::string& runId);
    void Exec(const char* sql);

    sqlite3* db = nullptr;
    std::mutex lock;
    /// Runs a verifier holds now.
    std::set<std::string> taken;
};

} // namespace zintor::server
