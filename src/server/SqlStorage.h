#pragma once

#include "server/SqlSession.h"
#include "server/Storage.h"

#include <atomic>
#include <memory>
#include <string>

namespace zintor::server {

/// The row logic of every SQL store, written once: what each Storage call reads and writes, in SQL
/// that SQLite and PostgreSQL both speak. A backend gives its connections (Session), the words its schema
/// spells differently and how it takes a job off the queue; everything else, the schema too, is here.
class SqlStorage : public Storage {
public:
    /// The words the engines spell differently in a schema.
    struct Dialect {
        /// The column type of raw bytes.
        const char* bytesType;
        /// How a table is made whose rows may be lost in a crash (the rate limits' buckets: a lost
        /// bucket is a full one) and so need not be written ahead.
        const char* scratchTable;
    };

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
    int64_t QueuedRuns() override;
    std::vector<BoardRow> Board(BoardKind kind, const std::string& day, int64_t limit,
                                int64_t offset) override;
    std::optional<BoardRow> PlayerRowOn(BoardKind kind, const std::string& day,
                                        const std::string& player) override;
    int64_t PurgeRecordings(int64_t cutoffMs) override;
    uint64_t BoardChanges() const override { return boardChanges.load(); }
    int TakeToken(const std::string& limit, const std::string& key, double burst, double perSecond,
                  double nowSeconds) override;
    void ForgetTokens(const std::string& limit, double beforeSeconds) override;
    std::string AddressSalt() override;

protected:
    /// A connection for one call or one transaction.
    virtual std::unique_ptr<SqlSession> Session() = 0;
    virtual Dialect SchemaDialect() const = 0;
    /// Keeps two migrators apart, inside the migration's transaction (a backend whose Begin locks the
    /// whole database needs nothing more).
    virtual void LockForMigration(SqlSession&) {}

    /// The queued runs, oldest first, at most `?` of them: a backend adds how it holds the ones it takes.
    static std::string QueueSql();
    static RunRow ReadRun(const SqlRows& rows, int row);
    /// Records a verifier's outcome inside the caller's transaction: the run leaves the queue (once: a
    /// run judged already is left as it is), a verified score raises the player's best, a ranked one
    /// enters the boards. True when it changed a board: the caller calls BoardChanged once it committed.
    static bool RecordOutcome(SqlSession& session, const RunRow& run, const RunOutcome& outcome);
    /// Moves BoardChanges, after a committed change to a board.
    void BoardChanged() { ++boardChanges; }

private:
    std::atomic<uint64_t> boardChanges{0};
};

} // namespace zintor::server
