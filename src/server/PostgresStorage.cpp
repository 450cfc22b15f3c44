#include "server/PostgresStorage.h"

#include <libpq-fe.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace zintor::server {

namespace {

/// One parameter of a statement: text (numbers written in decimal), or raw bytes sent in binary (a
/// recording, a hash). Every value from outside goes in as a parameter, never into the SQL text.
struct Param {
    std::string value;
    bool binary = false;

    Param(std::string text) : value(std::move(text)) {}
    Param(const char* text) : value(text) {}
    Param(int64_t number) : value(std::to_string(number)) {}
    Param(bool flag) : value(flag ? "true" : "false") {}
    Param(double number) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", number);
        value = text;
    }
    static Param Bytes(std::string bytes) {
        Param p(std::move(bytes));
        p.binary = true;
        return p;
    }
};

/// A statement's answer, freed at the end of the scope; columns read as text.
struct Result {
    explicit Result(PGresult* result) : result(result) {}
    ~Result() { PQclear(result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result(Result&& other) noexcept : result(std::exchange(other.result, nullptr)) {}

    int Rows() const { return PQntuples(result); }
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(result, row, column), size_t(PQgetlength(result, row, column)));
    }
    int64_t Int(int row, int column) const { return std::stoll(PQgetvalue(result, row, column)); }
    double Real(int row, int column) const { return std::stod(PQgetvalue(result, row, column)); }
    bool Bool(int row, int column) const { return PQgetvalue(result, row, column)[0] == 't'; }
    std::string Bytes(int row, int column) const {
        size_t size = 0;
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column)), &size);
        if (!bytes) {
            throw std::runtime_error("postgresql: cannot read bytes");
        }
        std::string out(reinterpret_cast<const char*>(bytes), size);
        PQfreemem(bytes);
        return out;
    }
    int64_t Changed() const {
        const char* count = PQcmdTuples(result);
        return count && *count ? std::stoll(count) : 0;
    }

    PGresult* result;
};

/// Version 1: the same tables as SQLite's (players, tickets, runs, the boards' best rows).
const char* const kSchemaV1 = R"sql(
CREATE TABLE players (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    listed BOOLEAN NOT NULL,
    secret_hash BYTEA NOT NULL,
    created BIGINT NOT NULL,
    claimed_high BIGINT NOT NULL DEFAULT 0,
    best_verified BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE tickets (
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    seed BIGINT NOT NULL,
    daily BOOLEAN NOT NULL,
    created BIGINT NOT NULL,
    expires BIGINT NOT NULL,
    started BIGINT NOT NULL DEFAULT 0,
    run TEXT NOT NULL DEFAULT ''
);
CREATE INDEX tickets_player ON tickets(player, run, expires);
CREATE TABLE runs (
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    ticket TEXT UNIQUE,
    build TEXT NOT NULL,
    line TEXT NOT NULL,
    record BYTEA NOT NULL,
    submitted BIGINT NOT NULL,
    started BIGINT NOT NULL,
    seed BIGINT NOT NULL,
    daily BOOLEAN NOT NULL,
    sent_after_end DOUBLE PRECISION NOT NULL,
    status TEXT NOT NULL,
    reason TEXT NOT NULL DEFAULT '',
    not_ranked TEXT NOT NULL DEFAULT '',
    ranked BOOLEAN NOT NULL DEFAULT false,
    flagged BOOLEAN NOT NULL DEFAULT false,
    score BIGINT NOT NULL DEFAULT 0,
    day TEXT NOT NULL
);
CREATE INDEX runs_queue ON runs(submitted) WHERE status = 'queued';
CREATE INDEX runs_player ON runs(player);
CREATE TABLE best (
    board TEXT NOT NULL,
    day TEXT NOT NULL,
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    score BIGINT NOT NULL,
    submitted BIGINT NOT NULL,
    run TEXT NOT NULL,
    PRIMARY KEY (board, day, player)
);
CREATE INDEX best_order ON best(board, day, score DESC, submitted);
)sql";

const char* const kRunColumns = "id, player, coalesce(ticket, ''), build, line, record, submitted, started, "
                                "seed, daily, sent_after_end, status, reason, not_ranked, ranked, flagged, "
                                "score, day";

RunRow ReadRun(const Result& r, int row) {
    RunRow run;
    run.id = r.Text(row, 0);
    run.player = r.Text(row, 1);
    run.ticket = r.Text(row, 2);
    run.build = r.Text(row, 3);
    run.line = r.Text(row, 4);
    run.record = r.Bytes(row, 5);
    run.submittedMs = r.Int(row, 6);
    run.startedMs = r.Int(row, 7);
    run.seed = r.Int(row, 8);
    run.daily = r.Bool(row, 9);
    run.sentAfterEnd = r.Real(row, 10);
    run.status = StatusFromName(r.Text(row, 11)).value_or(RunStatus::Queued);
    run.reason = r.Text(row, 12);
    run.notRanked = r.Text(row, 13);
    run.ranked = r.Bool(row, 14);
    run.flagged = r.Bool(row, 15);
    run.score = r.Int(row, 16);
    run.day = r.Text(row, 17);
    return run;
}

BoardRow ReadBoardRow(const Result& r, int row) {
    BoardRow out;
    out.player = r.Text(row, 0);
    out.score = r.Int(row, 1);
    out.submittedMs = r.Int(row, 2);
    if (r.Bool(row, 4)) {
        out.name = r.Text(row, 3);
    }
    out.place = r.Int(row, 5);
    return out;
}

/// Failures of the connection or of the server's availability, as opposed to faults of a statement.
bool Unavailable(PGconn* connection, const PGresult* result) {
    if (PQstatus(connection) != CONNECTION_OK) {
        return true;
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state) {
        return result == nullptr;
    }
    // 08: connection exceptions; 57P: operator intervention (shutdown, cannot connect now); 53: out of
    // resources; 40001/40P01: serialisation failures and deadlocks, which a retry clears.
    return std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "57P", 3) == 0 ||
           std::strncmp(state, "53", 2) == 0 || std::strcmp(state, "40001") == 0 ||
           std::strcmp(state, "40P01") == 0;
}

} // namespace

/// A pooled connection held for the scope: statements on it, given back at the end (dropped when it
/// failed).
class PostgresStorage::Lease {
public:
    explicit Lease(PostgresStorage& owner) : owner(owner), connection(owner.Take()) {}
    ~Lease() { owner.Give(connection, broken); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Result Run(const char* sql, const std::vector<Param>& params = {}) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        values.reserve(params.size());
        lengths.reserve(params.size());
        formats.reserve(params.size());
        for (const Param& p : params) {
            values.push_back(p.value.data());
            lengths.push_back(int(p.value.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        Result result(PQexecParams(connection, sql, int(params.size()), nullptr, values.data(),
                                   lengths.data(), formats.data(), 0));
        ExecStatusType status = result.result ? PQresultStatus(result.result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            return result;
        }
        std::string message = std::string("postgresql: ") + PQerrorMessage(connection);
        if (Unavailable(connection, result.result)) {
            broken = true;
            throw StorageUnavailable(message);
        }
        throw std::runtime_error(message);
    }
    /// Several statements without parameters (the schema).
    void Script(const char* sql) {
        Result result(PQexec(connection, sql));
        if (!result.result || PQresultStatus(result.result) != PGRES_COMMAND_OK) {
            std::string message = std::string("postgresql: ") + PQerrorMessage(connection);
            if (Unavailable(connection, result.result)) {
                broken = true;
                throw StorageUnavailable(message);
            }
            throw std::runtime_error(message);
        }
    }
    /// Runs body inside one transaction: committed when it returns, rolled back when it throws.
    template <typename Body> auto Transaction(Body body) {
        Run("BEGIN");
        try {
            auto result = body();
            Run("COMMIT");
            return result;
        } catch (...) {
            if (!broken) {
                PQclear(PQexec(connection, "ROLLBACK"));
            }
            throw;
        }
    }
    void MarkBroken() { broken = true; }
    bool Broken() const { return broken; }

private:
    PostgresStorage& owner;
    PGconn* connection;
    bool broken = false;
};

class PostgresStorage::Job : public RunJob {
public:
    Job(std::unique_ptr<Lease> lease, RunRow run) : lease(std::move(lease)), run(std::move(run)) {}
    ~Job() override {
        if (!finished && !lease->Broken()) {
            try {
                lease->Run("ROLLBACK"); // the run goes back to the queue
            } catch (const std::exception&) {
                lease->MarkBroken();
            }
        }
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    const RunRow& Run() const override { return run; }
    void Finish(const RunOutcome& outcome) override {
        bool ranked = outcome.status == RunStatus::Verified && outcome.notRanked.empty();
        lease->Run("UPDATE runs SET status = $1, reason = $2, not_ranked = $3, ranked = $4, flagged = $5, "
                   "score = $6 WHERE id = $7 AND status = 'queued'",
                   {StatusName(outcome.status), outcome.reason, outcome.notRanked, ranked, outcome.flagged,
                    outcome.score, run.id});
        if (outcome.status == RunStatus::Verified) {
            lease->Run("UPDATE players SET best_verified = greatest(best_verified, $1) WHERE id = $2",
                       {outcome.score, run.player});
        }
        if (ranked) {
            std::vector<std::pair<std::string, std::string>> boards = {{"all", ""}, {"day", run.day}};
            if (run.daily) {
                boards.emplace_back("seed", run.day);
            }
            for (const auto& [board, day] : boards) {
                lease->Run(
                    "INSERT INTO best (board, day, player, score, submitted, run) VALUES ($1, $2, $3, $4, "
                    "$5, $6) ON CONFLICT (board, day, player) DO UPDATE SET score = excluded.score, "
                    "submitted = excluded.submitted, run = excluded.run WHERE excluded.score > best.score",
                    {board, day, run.player, outcome.score, run.submittedMs, run.id});
            }
        }
        lease->Run("COMMIT");
        finished = true;
    }

private:
    std::unique_ptr<Lease> lease;
    RunRow run;
    bool finished = false;
};

PostgresStorage::PostgresStorage(std::string address, int connections)
    : address(std::move(address)), maxConnections(std::max(1, connections)) {
    Lease check(*this); // a wrong address fails here, at start
}

PostgresStorage::~PostgresStorage() {
    for (PGconn* connection : idle) {
        PQfinish(connection);
    }
}

PGconn* PostgresStorage::Take() {
    std::unique_lock<std::mutex> hold(lock);
    if (!freed.wait_for(hold, kPoolWait, [this] { return !idle.empty() || open < maxConnections; })) {
        throw StorageUnavailable("postgresql: every connection is busy");
    }
    if (!idle.empty()) {
        PGconn* connection = idle.back();
        idle.pop_back();
        return connection;
    }
    ++open;
    hold.unlock();
    // The address as libpq reads it, with a bound on connecting and on any one statement, so that a
    // database that stops answering gives 503s, never a hang.
    const char* keys[] = {"dbname", "connect_timeout", "options", "application_name", nullptr};
    const char* values[] = {address.c_str(), "3", "-c statement_timeout=10000", "zintor-server", nullptr};
    PGconn* connection = PQconnectdbParams(keys, values, 1);
    if (PQstatus(connection) != CONNECTION_OK) {
        std::string why = connection ? PQerrorMessage(connection) : "out of memory";
        PQfinish(connection);
        Give(nullptr, true);
        // The message names the host and the database, never a password (none is on the address).
        throw StorageUnavailable("postgresql: cannot connect: " + why);
    }
    // The server's notices ("already exists, skipping") are not the log's business.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}

void PostgresStorage::Give(PGconn* connection, bool broken) {
    // A connection left inside a transaction (a fault half-way) is not handed to another caller.
    broken = broken || (connection && PQtransactionStatus(connection) != PQTRANS_IDLE);
    {
        std::lock_guard<std::mutex> hold(lock);
        if (broken || !connection) {
            --open;
        } else {
            idle.push_back(connection);
        }
    }
    if (broken && connection) {
        PQfinish(connection);
    }
    freed.notify_one();
}

void PostgresStorage::Migrate() {
    Lease db(*this);
    db.Transaction([&] {
        // One migrator at a time: servers and verifiers may start together.
        db.Run("SELECT pg_advisory_xact_lock(27021)");
        db.Run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        int64_t version = db.Run("SELECT coalesce(max(version), 0) FROM schema_version").Int(0, 0);
        if (version > kSchemaVersion) {
            throw std::runtime_error("the database's schema (version " + std::to_string(version) +
                                     ") is newer than this server's (" + std::to_string(kSchemaVersion) +
                                     ")");
        }
        if (version < 1) {
            db.Script(kSchemaV1);
            db.Run("INSERT INTO schema_version (version) VALUES (1)");
        }
        return 0;
    });
}

void PostgresStorage::AddPlayer(const PlayerRow& player) {
    Lease(*this).Run(
        "INSERT INTO players (id, name, listed, secret_hash, created) VALUES ($1, $2, $3, $4, $5)",
        {player.id, player.name, player.listed, Param::Bytes(player.secretHash), player.createdMs});
}

std::optional<PlayerRow> PostgresStorage::FindPlayer(const std::string& id) {
    Result r = Lease(*this).Run("SELECT id, name, listed, secret_hash, created, claimed_high, best_verified "
                                "FROM players WHERE id = $1",
                                {id});
    if (r.Rows() == 0) {
        return std::nullopt;
    }
    return PlayerRow{r.Text(0, 0), r.Text(0, 1), r.Bool(0, 2), r.Bytes(0, 3),
                     r.Int(0, 4),  r.Int(0, 5),  r.Int(0, 6)};
}

void PostgresStorage::UpdatePlayer(const std::string& id, const std::string& name, bool listed) {
    Lease(*this).Run("UPDATE players SET name = $1, listed = $2 WHERE id = $3", {name, listed, id});
}

bool PostgresStorage::DeletePlayer(const std::string& id) {
    return Lease(*this).Run("DELETE FROM players WHERE id = $1", {id}).Changed() > 0;
}

void PostgresStorage::RaiseClaimedHighScore(const std::string& id, int64_t value) {
    Lease(*this).Run("UPDATE players SET claimed_high = greatest(claimed_high, $1) WHERE id = $2",
                     {value, id});
}

void PostgresStorage::AddTicket(const TicketRow& ticket) {
    Lease(*this).Run(
        "INSERT INTO tickets (id, player, seed, daily, created, expires) VALUES ($1, $2, $3, $4, $5, $6)",
        {ticket.id, ticket.player, ticket.seed, ticket.daily, ticket.createdMs, ticket.expiresMs});
}

std::optional<TicketRow> PostgresStorage::FindTicket(const std::string& id) {
    Result r = Lease(*this).Run(
        "SELECT id, player, seed, daily, created, expires, started, run FROM tickets WHERE id = $1", {id});
    if (r.Rows() == 0) {
        return std::nullopt;
    }
    return TicketRow{r.Text(0, 0), r.Text(0, 1), r.Int(0, 2), r.Bool(0, 3),
                     r.Int(0, 4),  r.Int(0, 5),  r.Int(0, 6), r.Text(0, 7)};
}

int64_t PostgresStorage::CountOpenTickets(const std::string& player, int64_t nowMs) {
    return Lease(*this)
        .Run("SELECT count(*) FROM tickets WHERE player = $1 AND run = '' AND expires > $2", {player, nowMs})
        .Int(0, 0);
}

void PostgresStorage::MarkStarted(const std::string& ticket, int64_t nowMs) {
    Lease(*this).Run("UPDATE tickets SET started = $1 WHERE id = $2 AND started = 0", {nowMs, ticket});
}

SubmitResult PostgresStorage::AddRun(const RunRow& run, std::string& existingRun) {
    Lease db(*this);
    return db.Transaction([&] {
        if (!run.ticket.empty()) {
            Result used = db.Run("SELECT run FROM tickets WHERE id = $1 FOR UPDATE", {run.ticket});
            if (used.Rows() > 0 && !used.Text(0, 0).empty()) {
                existingRun = used.Text(0, 0);
                return SubmitResult::TicketUsed; // nothing was written: the commit changes nothing
            }
            db.Run("UPDATE tickets SET run = $1 WHERE id = $2", {run.id, run.ticket});
        }
        db.Run(
            "INSERT INTO runs (id, player, ticket, build, line, record, submitted, started, seed, daily, "
            "sent_after_end, status, day) VALUES ($1, $2, nullif($3, ''), $4, $5, $6, $7, $8, $9, $10, $11, "
            "'queued', $12)",
            {run.id, run.player, run.ticket, run.build, run.line, Param::Bytes(run.record), run.submittedMs,
             run.startedMs, run.seed, run.daily, run.sentAfterEnd, run.day});
        return SubmitResult::Stored;
    });
}

std::optional<RunRow> PostgresStorage::FindRun(const std::string& id) {
    Result r =
        Lease(*this).Run((std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = $1").c_str(), {id});
    if (r.Rows() == 0) {
        return std::nullopt;
    }
    return ReadRun(r, 0);
}

std::unique_ptr<RunJob> PostgresStorage::NextJob() {
    auto lease = std::make_unique<Lease>(*this);
    lease->Run("BEGIN");
    Result r =
        lease->Run((std::string("SELECT ") + kRunColumns +
                    " FROM runs WHERE status = 'queued' ORDER BY submitted LIMIT 1 FOR UPDATE SKIP LOCKED")
                       .c_str());
    if (r.Rows() == 0) {
        lease->Run("ROLLBACK");
        return nullptr;
    }
    RunRow run = ReadRun(r, 0);
    return std::make_unique<Job>(std::move(lease), std::move(run));
}

int64_t PostgresStorage::QueuedRuns() {
    return Lease(*this).Run("SELECT count(*) FROM runs WHERE status = 'queued'").Int(0, 0);
}

std::vector<BoardRow> PostgresStorage::Board(BoardKind kind, const std::string& day, int64_t limit,
                                             int64_t offset) {
    Result r =
        Lease(*this).Run("SELECT b.player, b.score, b.submitted, p.name, p.listed, $1::bigint + row_number() "
                         "OVER (ORDER BY b.score "
                         "DESC, b.submitted) FROM best b JOIN players p ON p.id = b.player WHERE b.board = "
                         "$2 AND b.day = $3 ORDER "
                         "BY b.score DESC, b.submitted LIMIT $4 OFFSET $5",
                         {offset, BoardKey(kind), kind == BoardKind::AllTime ? "" : day, limit, offset});
    std::vector<BoardRow> rows;
    rows.reserve(size_t(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) {
        rows.push_back(ReadBoardRow(r, i));
    }
    return rows;
}

std::optional<BoardRow> PostgresStorage::PlayerRowOn(BoardKind kind, const std::string& day,
                                                     const std::string& player) {
    Result r = Lease(*this).Run(
        "SELECT b.player, b.score, b.submitted, p.name, p.listed, 1 + (SELECT count(*) FROM best o WHERE "
        "o.board = "
        "b.board AND o.day = b.day AND (o.score > b.score OR (o.score = b.score AND o.submitted < "
        "b.submitted))) "
        "FROM best b JOIN players p ON p.id = b.player WHERE b.board = $1 AND b.day = $2 AND b.player = $3",
        {BoardKey(kind), kind == BoardKind::AllTime ? "" : day, player});
    if (r.Rows() == 0) {
        return std::nullopt;
    }
    return ReadBoardRow(r, 0);
}

int64_t PostgresStorage::PurgeRecordings(int64_t cutoffMs) {
    return Lease(*this)
        .Run("UPDATE runs SET record = ''::bytea WHERE submitted < $1 AND status <> 'queued' AND "
             "length(record) > 0",
             {cutoffMs})
        .Changed();
}

} // namespace zintor::server
