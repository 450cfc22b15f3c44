#pragma once

#include "server/Storage.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;

namespace zintor::server {

/// The store on PostgreSQL (libpq): a pool of connections that the server's threads take in turn, each
/// call one statement or one transaction. Jobs are taken with SELECT ... FOR UPDATE SKIP LOCKED inside
/// a transaction that the job holds until its verdict, so any number of verifier processes share the
/// queue, and a verifier that dies gives its run back with its transaction. A connection that fails is
/// dropped and the call answers StorageUnavailable; the next call connects afresh. All of its SQL is in
/// PostgresStorage.cpp.
class PostgresStorage : public Storage {
public:
    /// address: a postgresql:// URI (the password from PGPASSFILE or PGPASSWORD). connections: at most
    /// this many open at once. Connects once to check the address; throws StorageUnavailable if it cannot.
    PostgresStorage(std::string address, int connections);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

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

    /// How long a call waits for a free connection before it answers StorageUnavailable.
    static constexpr std::chrono::seconds kPoolWait{5};

    class Lease;

private:
    class Job;
    pg_conn* Take();
    void Give(pg_conn* connection, bool broken);

    std::string address;
    int maxConnections;
    std::mutex lock;
    std::condition_variable freed;
    std::vector<pg_conn*> idle;
    int open = 0;
};

} // namespace zintor::server
