#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zintor::server {

/// The database cannot be reached or is not answering: the request is answered 503 and tried again
/// later; nothing was changed.
struct StorageUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PlayerRow {
    std::string id;
    std::string name;
    bool listed = false;
    /// SHA-256 of the player's secret, 32 bytes.
    std::string secretHash;
    int64_t createdMs = 0;
    /// The highest value the client wrote; it counts only up to bestVerified.
    int64_t claimedHighScore = 0;
    /// The best of the player's verified runs, ranked or not.
    int64_t bestVerified = 0;
};

struct TicketRow {
    std::string id;
    std::string player;
    int64_t seed = 0;
    bool daily = false;
    int64_t createdMs = 0;
    int64_t expiresMs = 0;
    /// When the server saw the run start, by its own clock; 0: not seen.
    int64_t startedMs = 0;
    /// The run submitted against it; empty while it is unused.
    std::string run;
};

enum class RunStatus { Queued, Verified, Rejected };

struct RunRow {
    std::string id;
    std::string player;
    /// Empty for a run played without a ticket.
    std::string ticket;
    std::string build;
    /// The claimed run line, as JSON text.
    std::string line;
    /// The gzip'd recording; empty once it has been purged.
    std::string record;
    int64_t submittedMs = 0;
    /// From the ticket at submission: when its start was seen (0: not seen), its seed, whether daily.
    int64_t startedMs = 0;
    int64_t seed = 0;
    bool daily = false;
    /// What the client says passed between the run's end and this submission, seconds.
    double sentAfterEnd = 0;
    RunStatus status = RunStatus::Queued;
    /// Why a run was rejected; empty otherwise.
    std::string reason;
    /// Why a verified run does not rank; empty when it ranks.
    std::string notRanked;
    bool ranked = false;
    bool flagged = false;
    int64_t score = 0;
    /// The UTC day it was submitted on, YYYY-MM-DD.
    std::string day;
};

/// What a verifier found: the run's status and score, and whether it ranks.
struct RunOutcome {
    RunStatus status = RunStatus::Rejected;
    std::string reason;
    std::string notRanked;
    bool flagged = false;
    int64_t score = 0;
};

/// The boards: all time, a day's runs, a day's runs on the day's seed.
enum class BoardKind { AllTime, Day, DaySeed };

struct BoardRow {
    int64_t place = 0;
    std::string player;
    /// Empty when the player chose not to be listed.
    std::optional<std::string> name;
    int64_t score = 0;
    int64_t submittedMs = 0;
};

/// A queued run taken by one verifier. Finish records the outcome; a job dropped without it (a verifier
/// that failed, a process that was killed) goes back to the queue for another verifier.
class RunJob {
public:
    virtual ~RunJob() = default;
    virtual const RunRow& Run() const = 0;
    /// Records the outcome; the run leaves the queue and, when it ranks, enters the boards.
    virtual void Finish(const RunOutcome& outcome) = 0;
};

enum class SubmitResult { Stored, TicketUsed };

/// Everything the server keeps, behind one contract with an SQLite and a PostgreSQL form. Every call
/// may throw StorageUnavailable; any other failure is a fault. All calls are safe from many threads.
/// Times are milliseconds since the epoch.
class Storage {
public:
    virtual ~Storage() = default;

    /// Brings the schema to the current version (kSchemaVersion); runs at every start.
    virtual void Migrate() = 0;
    static constexpr int kSchemaVersion = 2;

    virtual void AddPlayer(const PlayerRow& player) = 0;
    virtual std::optional<PlayerRow> FindPlayer(const std::string& id) = 0;
    virtual void UpdatePlayer(const std::string& id, const std::string& name, bool listed) = 0;
    /// The player and everything of theirs; false when there was none.
    virtual bool DeletePlayer(const std::string& id) = 0;
    /// claimedHighScore = max(claimedHighScore, value).
    virtual void RaiseClaimedHighScore(const std::string& id, int64_t value) = 0;

    virtual void AddTicket(const TicketRow& ticket) = 0;
    virtual std::optional<TicketRow> FindTicket(const std::string& id) = 0;
    /// Tickets of the player that are unused and not expired at nowMs.
    virtual int64_t CountOpenTickets(const std::string& player, int64_t nowMs) = 0;
    /// Notes the start once: a later call leaves the first time.
    virtual void MarkStarted(const std::string& ticket, int64_t nowMs) = 0;

    /// Stores the run and, when it has a ticket, marks the ticket used, in one step: TicketUsed (and
    /// nothing stored, existingRun set) when the ticket had its run already.
    virtual SubmitResult AddRun(const RunRow& run, std::string& existingRun) = 0;
    virtual std::optional<RunRow> FindRun(const std::string& id) = 0;
    /// The oldest queued run no other verifier holds, or null.
    virtual std::unique_ptr<RunJob> NextJob() = 0;
    virtual int64_t QueuedRuns() = 0;

    /// A page of a board, best first (equal scores: the earlier run first).
    virtual std::vector<BoardRow> Board(BoardKind kind, const std::string& day, int64_t limit,
                                        int64_t offset) = 0;
    /// The player's row on a board, or nothing.
    virtual std::optional<BoardRow> PlayerRowOn(BoardKind kind, const std::string& day,
                                                const std::string& player) = 0;

    /// Drops the recordings of runs submitted before cutoffMs (their verified lines stay).
    virtual int64_t PurgeRecordings(int64_t cutoffMs) = 0;

    /// A count that moves once this process has changed what a board shows (a run ranked, a player
    /// renamed, hidden or deleted): a copy of a board read before it moved is stale. Changes made by
    /// other processes do not move it.
    virtual uint64_t BoardChanges() const = 0;

    /// True when other processes may use the same database at once (servers, verifiers): what must hold
    /// across them, the rate limits, is then kept in it.
    virtual bool SharedByProcesses() const = 0;
    /// Takes one token from the bucket of (limit, key) kept in the database, by TokenBucket's rule, in
    /// one transaction: 0 when it was taken, else the whole seconds to wait.
    virtual int TakeToken(const std::string& limit, const std::string& key, double burst, double perSecond,
                          double nowSeconds) = 0;
    /// Drops the limit's buckets last refilled before this time (seconds).
    virtual void ForgetTokens(const std::string& limit, double beforeSeconds) = 0;
    /// A random text made with the database, the same for every process on it: what is kept of a
    /// caller's address is its hash salted with it.
    virtual std::string AddressSalt() = 0;
};

const char* StatusName(RunStatus status);
std::optional<RunStatus> StatusFromName(const std::string& name);
/// The key a board's rows are kept under: "all", "day" or "seed".
const char* BoardKey(BoardKind kind);

} // namespace zintor::server
