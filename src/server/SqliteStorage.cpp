#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace zintor::server {

namespace {

/// One prepared statement: its parameters bound by position from 1, its rows stepped, finalised at the
/// end of the scope. Every value from outside goes in as a bound parameter, never into the SQL text.
struct Statement {
    Statement(sqlite3* db, const char* sql) : db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            Fail("prepare");
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int index, const std::string& bytes) {
        sqlite3_bind_blob(stmt, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt, index, value);
        return *this;
    }
    Statement& Bind(int index, double value) {
        sqlite3_bind_double(stmt, index, value);
        return *this;
    }
    /// True while there is a row.
    bool Step() {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            Fail("step");
        }
        return false;
    }
    void Run() {
        while (Step()) {
        }
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
    double Real(int column) const { return sqlite3_column_double(stmt, column); }
    bool IsNull(int column) const { return sqlite3_column_type(stmt, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        const void* data = sqlite3_column_blob(stmt, column);
        int size = sqlite3_column_bytes(stmt, column);
        return data ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
    }
    [[noreturn]] void Fail(const char* what) const {
        int code = sqlite3_errcode(db);
        std::string message = std::string("sqlite ") + what + ": " + sqlite3_errmsg(db);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_IOERR || code == SQLITE_FULL) {
            throw StorageUnavailable(message);
        }
        throw std::runtime_error(message);
    }

    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

/// Version 1: players, tickets, runs and the boards' best rows (one per board, day and player, kept as
/// runs are verified, so a board read is one index range).
const char* const kSchemaV1 = R"sql(
CREATE TABLE players (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    listed INTEGER NOT NULL,
    secret_hash BLOB NOT NULL,
    created INTEGER NOT NULL,
    claimed_high INTEGER NOT NULL DEFAULT 0,
    best_verified INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tickets (
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    seed INTEGER NOT NULL,
    daily INTEGER NOT NULL,
    created INTEGER NOT NULL,
    expires INTEGER NOT NULL,
    started INTEGER NOT NULL DEFAULT 0,
    run TEXT NOT NULL DEFAULT ''
);
CREATE INDEX tickets_player ON tickets(player, run, expires);
CREATE TABLE runs (
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    ticket TEXT UNIQUE,
    build TEXT NOT NULL,
    line TEXT NOT NULL,
    record BLOB NOT NULL,
    submitted INTEGER NOT NULL,
    started INTEGER NOT NULL,
    seed INTEGER NOT NULL,
    daily INTEGER NOT NULL,
    sent_after_end REAL NOT NULL,
    status TEXT NOT NULL,
    reason TEXT NOT NULL DEFAULT '',
    not_ranked TEXT NOT NULL DEFAULT '',
    ranked INTEGER NOT NULL DEFAULT 0,
    flagged INTEGER NOT NULL DEFAULT 0,
    score INTEGER NOT NULL DEFAULT 0,
    day TEXT NOT NULL
);
CREATE INDEX runs_queue ON runs(status, submitted);
CREATE INDEX runs_player ON runs(player);
CREATE TABLE best (
    board TEXT NOT NULL,
    day TEXT NOT NULL,
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    score INTEGER NOT NULL,
    submitted INTEGER NOT NULL,
    run TEXT NOT NULL,
    PRIMARY KEY (board, day, player)
);
CREATE INDEX best_order ON best(board, day, score DESC, submitted);
)sql";

const char* const kRunColumns = "id, player, coalesce(ticket, ''), build, line, record, submitted, started, "
                                "seed, daily, sent_after_end, status, reason, not_ranked, ranked, flagged, "
                                "score, day";

RunRow ReadRun(const Statement& s) {
    RunRow run;
    run.id = s.Text(0);
    run.player = s.Text(1);
    run.ticket = s.Text(2);
    run.build = s.Text(3);
    run.line = s.Text(4);
    run.record = s.Text(5);
    run.submittedMs = s.Int(6);
    run.startedMs = s.Int(7);
    run.seed = s.Int(8);
    run.daily = s.Int(9) != 0;
    run.sentAfterEnd = s.Real(10);
    run.status = StatusFromName(s.Text(11)).value_or(RunStatus::Queued);
    run.reason = s.Text(12);
    run.notRanked = s.Text(13);
    run.ranked = s.Int(14) != 0;
    run.flagged = s.Int(15) != 0;
    run.score = s.Int(16);
    run.day = s.Text(17);
    return run;
}

BoardRow ReadBoardRow(const Statement& s) {
    BoardRow row;
    row.player = s.Text(0);
    row.score = s.Int(1);
    row.submittedMs = s.Int(2);
    if (s.Int(4) != 0) {
        row.name = s.Text(3);
    }
    row.place = s.Int(5);
    return row;
}

} // namespace

class SqliteStorage::Job : public RunJob {
public:
    Job(SqliteStorage& owner, RunRow run) : owner(owner), run(std::move(run)) {}
    ~Job() override { owner.Release(run.id); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    const RunRow& Run() const override { return run; }
    void Finish(const RunOutcome& outcome) override { owner.Finish(run, outcome); }

private:
    SqliteStorage& owner;
    RunRow run;
};

SqliteStorage::SqliteStorage(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open the database " + file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db, 5000);
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = NORMAL");
    Exec("PRAGMA foreign_keys = ON");
}

SqliteStorage::~SqliteStorage() {
    sqlite3_close(db);
}

void SqliteStorage::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message ? message : "unknown";
        sqlite3_free(message);
        throw std::runtime_error(std::string("sqlite: ") + why);
    }
}

void SqliteStorage::Migrate() {
    std::lock_guard<std::mutex> hold(lock);
    Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int64_t version = 0;
    {
        Statement s(db, "SELECT coalesce(max(version), 0) FROM schema_version");
        if (s.Step()) {
            version = s.Int(0);
        }
    }
    if (version > kSchemaVersion) {
        throw std::runtime_error("the database's schema (version " + std::to_string(version) +
                                 ") is newer than this server's (" + std::to_string(kSchemaVersion) + ")");
    }
    if (version < 1) {
        Exec("BEGIN IMMEDIATE");
        try {
            Exec(kSchemaV1);
            Exec("INSERT INTO schema_version (version) VALUES (1)");
            Exec("COMMIT");
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
    }
}

void SqliteStorage::AddPlayer(const PlayerRow& player) {
    std::lock_guard<std::mutex> hold(lock);
    Statement s(db, "INSERT INTO players (id, name, listed, secret_hash, created) VALUES (?, ?, ?, ?, ?)");
    s.Bind(1, player.id).Bind(2, player.name).Bind(3, int64_t(player.listed));
    s.BindBlob(4, player.secretHash).Bind(5, player.createdMs).Run();
}

std::optional<PlayerRow> SqliteStorage::FindPlayer(const std::string& id) {
    std::lock_guard<std::mutex> hold(lock);
    Statement s(db, "SELECT id, name, listed, secret_hash, created, claimed_high, best_verified FROM players "
                    "WHERE id = ?");
    s.Bind(1, id);
    if (!s.Step()) {
        return std::nullopt;
    }
    return PlayerRow{s.Text(0), s.Text(1), s.Int(2) != 0, s.Text(3), s.Int(4), s.Int(5), s.Int(6)};
}

void SqliteStorage::UpdatePlayer(const std::string& id, const std::string& name, bool listed) {
    std::lock_guard<std::mutex> hold(lock);
    Statement(db, "UPDATE players SET name = ?, listed = ? WHERE id = ?")
        .Bind(1, name)
        .Bind(2, int64_t(listed))
        .Bind(3, id)
        .Run();
}

bool SqliteStorage::DeletePlayer(const std::string& id) {
    std::lock_guard<std::mutex> hold(lock);
    Statement(db, "DELETE FROM players WHERE id = ?").Bind(1, id).Run();
    return sqlite3_changes(db) > 0;
}

void SqliteStorage::RaiseClaimedHighScore(const std::string& id, int64_t value) {
    std::lock_guard<std::mutex> hold(lock);
    Statement(db, "UPDATE players SET claimed_high = max(claimed_high, ?) WHERE id = ?")
        .Bind(1, value)
        .Bind(2, id)
        .Run();
}

void SqliteStorage::AddTicket(const TicketRow& ticket) {
    std::lock_guard<std::mutex> hold(lock);
    Statement s(db,
                "INSERT INTO tickets (id, player, seed, daily, created, expires) VALUES (?, ?, ?, ?, ?, ?)");
    s.Bind(1, ticket.id).Bind(2, ticket.player).Bind(3, ticket.seed).Bind(4, int64_t(ticket.daily));
    s.Bind(5, ticket.createdMs).Bind(6, ticket.expiresMs).Run();
}

std::optional<TicketRow> SqliteStorage::FindTicket(const std::string& id) {
    std::lock_guard<std::mutex> hold(lock);
    Statement s(db,
                "SELECT id, player, seed, daily, created, expires, started, run FROM tickets WHERE id = ?");
    s.Bind(1, id);
    if (!s.Step()) {
        return std::nullopt;
    }
    return TicketRow{s.Text(0), s.Text(1), s.Int(2), s.Int(3) != 0, s.Int(4), s.Int(5), s.Int(6), s.Text(7)};
}

int64_t SqliteStorage::CountOpenTickets(const std::string& player, int64_t nowMs) {
    std::lock_guard<std::mutex> hold(lock);
    Statement s(db, "SELECT count(*) FROM tickets WHERE player = ? AND run = '' AND expires > ?");
    s.Bind(1, player).Bind(2, nowMs);
    return s.Step() ? s.Int(0) : 0;
}

void SqliteStorage::MarkStarted(const std::string& ticket, int64_t nowMs) {
    std::lock_guard<std::mutex> hold(lock);
    Statement(db, "UPDATE tickets SET started = ? WHERE id = ? AND started = 0")
        .Bind(1, nowMs)
        .Bind(2, ticket)
        .Run();
}

SubmitResult SqliteStorage::AddRun(const RunRow& run, std::string& existingRun) {
    std::lock_guard<std::mutex> hold(lock);
    Exec("BEGIN IMMEDIATE");
    try {
        if (!run.ticket.empty()) {
            Statement used(db, "SELECT run FROM tickets WHERE id = ?");
            used.Bind(1, run.ticket);
            if (used.Step() && !used.Text(0).empty()) {
                existingRun = used.Text(0);
                Exec("ROLLBACK");
                return SubmitResult::TicketUsed;
            }
            Statement(db, "UPDATE tickets SET run = ? WHERE id = ?")
                .Bind(1, run.id)
                .Bind(2, run.ticket)
                .Run();
        }
        Statement s(
            db, "INSERT INTO runs (id, player, ticket, build, line, record, submitted, started, seed, "
                "daily, sent_after_end, status, day) VALUES (?, ?, nullif(?, ''), ?, ?, ?, ?, ?, ?, ?, ?, "
                "'queued', ?)");
        s.Bind(1, run.id).Bind(2, run.player).Bind(3, run.ticket).Bind(4, run.build).Bind(5, run.line);
        s.BindBlob(6, run.record).Bind(7, run.submittedMs).Bind(8, run.startedMs).Bind(9, run.seed);
        s.Bind(10, int64_t(run.daily)).Bind(11, run.sentAfterEnd).Bind(12, run.day).Run();
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return SubmitResult::Stored;
}

std::optional<RunRow> SqliteStorage::FindRun(const std::string& id) {
    std::lock_guard<std::mutex> hold(lock);
    Statement s(db, (std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?").c_str());
    s.Bind(1, id);
    if (!s.Step()) {
        return std::nullopt;
    }
    return ReadRun(s);
}

std::unique_ptr<RunJob> SqliteStorage::NextJob() {
    std::lock_guard<std::mutex> hold(lock);
    // The queue is short in the usual case (runs are verified as fast as they come), so skipping the
    // few that other workers hold costs little.
    Statement s(db, (std::string("SELECT ") + kRunColumns +
                     " FROM runs WHERE status = 'queued' ORDER BY submitted LIMIT ?")
                        .c_str());
    s.Bind(1, int64_t(taken.size() + 1));
    while (s.Step()) {
        RunRow run = ReadRun(s);
        if (taken.insert(run.id).second) {
            return std::make_unique<Job>(*this, std::move(run));
        }
    }
    return nullptr;
}

void SqliteStorage::Release(const std::string& runId) {
    std::lock_guard<std::mutex> hold(lock);
    taken.erase(runId);
}

void SqliteStorage::Finish(const RunRow& run, const RunOutcome& outcome) {
    std::lock_guard<std::mutex> hold(lock);
    bool ranked = outcome.status == RunStatus::Verified && outcome.notRanked.empty();
    Exec("BEGIN IMMEDIATE");
    try {
        Statement s(db, "UPDATE runs SET status = ?, reason = ?, not_ranked = ?, ranked = ?, flagged = ?, "
                        "score = ? WHERE id = ? AND status = 'queued'");
        s.Bind(1, std::string(StatusName(outcome.status))).Bind(2, outcome.reason).Bind(3, outcome.notRanked);
        s.Bind(4, int64_t(ranked))
            .Bind(5, int64_t(outcome.flagged))
            .Bind(6, outcome.score)
            .Bind(7, run.id)
            .Run();
        bool changed = sqlite3_changes(db) > 0;
        if (changed && outcome.status == RunStatus::Verified) {
            Statement(db, "UPDATE players SET best_verified = max(best_verified, ?) WHERE id = ?")
                .Bind(1, outcome.score)
                .Bind(2, run.player)
                .Run();
        }
        if (changed && ranked) {
            std::vector<std::pair<std::string, std::string>> boards = {{"all", ""}, {"day", run.day}};
            if (run.daily) {
                boards.emplace_back("seed", run.day);
            }
            for (const auto& [board, day] : boards) {
                Statement up(
                    db, "INSERT INTO best (board, day, player, score, submitted, run) VALUES (?, ?, ?, ?, "
                        "?, ?) ON CONFLICT (board, day, player) DO UPDATE SET score = excluded.score, "
                        "submitted = excluded.submitted, run = excluded.run WHERE excluded.score > "
                        "best.score");
                up.Bind(1, board).Bind(2, day).Bind(3, run.player).Bind(4, outcome.score);
                up.Bind(5, run.submittedMs).Bind(6, run.id).Run();
            }
        }
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int64_t SqliteStorage::QueuedRuns() {
    std::lock_guard<std::mutex> hold(lock);
    Statement s(db, "SELECT count(*) FROM runs WHERE status = 'queued'");
    return s.Step() ? s.Int(0) : 0;
}

std::vector<BoardRow> SqliteStorage::Board(BoardKind kind, const std::string& day, int64_t limit,
                                           int64_t offset) {
    std::lock_guard<std::mutex> hold(lock);
    Statement s(db,
                "SELECT b.player, b.score, b.submitted, p.name, p.listed, ? + row_number() OVER (ORDER BY "
                "b.score DESC, b.submitted) FROM best b JOIN players p ON p.id = b.player WHERE b.board = ? "
                "AND b.day = ? ORDER BY b.score DESC, b.submitted LIMIT ? OFFSET ?");
    s.Bind(1, offset).Bind(2, std::string(BoardKey(kind))).Bind(3, kind == BoardKind::AllTime ? "" : day);
    s.Bind(4, limit).Bind(5, offset);
    std::vector<BoardRow> rows;
    while (s.Step()) {
        rows.push_back(ReadBoardRow(s));
    }
    return rows;
}

std::optional<BoardRow> SqliteStorage::PlayerRowOn(BoardKind kind, const std::string& day,
                                                   const std::string& player) {
    std::lock_guard<std::mutex> hold(lock);
    std::string board = BoardKey(kind);
    std::string dayKey = kind == BoardKind::AllTime ? "" : day;
    Statement s(
        db, "SELECT b.player, b.score, b.submitted, p.name, p.listed, 1 + (SELECT count(*) FROM best o "
            "WHERE o.board = b.board AND o.day = b.day AND (o.score > b.score OR (o.score = b.score AND "
            "o.submitted < b.submitted))) FROM best b JOIN players p ON p.id = b.player WHERE b.board = ? "
            "AND b.day = ? AND b.player = ?");
    s.Bind(1, board).Bind(2, dayKey).Bind(3, player);
    if (!s.Step()) {
        return std::nullopt;
    }
    return ReadBoardRow(s);
}

int64_t SqliteStorage::PurgeRecordings(int64_t cutoffMs) {
    std::lock_guard<std::mutex> hold(lock);
    Statement(
        db, "UPDATE runs SET record = x'' WHERE submitted < ? AND status <> 'queued' AND length(record) > 0")
        .Bind(1, cutoffMs)
        .Run();
    return sqlite3_changes(db);
}

void SqliteStorage::BackupTo(const std::filesystem::path& target) {
    std::lock_guard<std::mutex> hold(lock);
    sqlite3* out = nullptr;
    if (sqlite3_open_v2(target.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(out);
        throw std::runtime_error("cannot write the backup " + target.string());
    }
    sqlite3_backup* backup = sqlite3_backup_init(out, "main", db, "main");
    int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    std::string why = sqlite3_errmsg(out);
    sqlite3_close(out);
    if (rc != SQLITE_DONE) {
        throw std::runtime_error("the backup to " + target.string() + " failed: " + why);
    }
}

void SqliteStorage::Restore(const std::filesystem::path& backup, const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(backup)) {
        throw std::runtime_error("no backup at " + backup.string());
    }
    SqliteStorage source(backup);
    source.Migrate(); // refuses a backup from a newer server
    source.BackupTo(file);
}

} // namespace zintor::server
