/*
 * Carries out the Storage calls as SQL over whatever connection the backend's Session gives. A
 * call of one statement runs on a connection that lives until that statement ends; calls whose
 * steps must hold together (Migrate, AddRun, TakeToken) keep one connection and wrap the steps in
 * its Transaction. A run goes from AddRun into the queue, out through QueueSql and ReadRun to a
 * verifier, and back through RecordOutcome, which updates the run, the player's best and the
 * boards. Migrate has to come first, as it makes the tables and the address salt. Calls that alter
 * what a board shows move a change counter once their write is done.
 */
#include "server/SqlStorage.h"

#include "server/Secrets.h"
#include "server/TokenBucket.h"

#include <stdexcept>
#include <utility>

namespace zintor::server {

namespace {

// ReadRun takes these columns by position, so a column added or moved here has to move there too.
// A run without a ticket is stored with NULL, which coalesce gives back as empty text.
const char* const kRunColumns = "id, player, coalesce(ticket, ''), build, line, record, submitted, started, "
                                "seed, daily, sent_after_end, status, reason, not_ranked, ranked, flagged, "
                                "score, day";

/// Version 1: players, tickets, runs and the boards' best rows (one per board, day and player, kept as
/// runs are verified, so a board read is one index range). In types both engines read alike (SQLite
/// gives BIGINT and BOOLEAN integer affinity, DOUBLE PRECISION real); BYTES and SCRATCH are the
/// backend's own (InDialect).
const char* const kSchemaV1 = R"sql(
CREATE TABLE players (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    listed BOOLEAN NOT NULL,
    secret_hash BYTES NOT NULL,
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
    record BYTES NOT NULL,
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

/// Version 2: the rate limits' buckets, kept here so that they hold across processes, and the salt of
/// the addresses they are kept under.
const char* const kSchemaV2 = R"sql(
CREATE SCRATCH TABLE rate_buckets (
    kind TEXT NOT NULL,
    bucket TEXT NOT NULL,
    tokens DOUBLE PRECISION NOT NULL,
    at DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (kind, bucket)
);
CREATE INDEX rate_buckets_at ON rate_buckets(kind, at);
CREATE TABLE server_keys (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

/// Every `from` in sql as `to`.
std::string Replaced(std::string sql, const std::string& from, const std::string& to) {
    // The search goes on behind the text just put in, so a replacement that holds the searched
    // words is not replaced again and the loop ends.
    for (size_t at = sql.find(from); at != std::string::npos; at = sql.find(from, at + to.size())) {
        sql.replace(at, from.size(), to);
    }
    return sql;
}

/// A schema in the backend's words.
std::string InDialect(const char* schema, const SqlStorage::Dialect& dialect) {
    // The spaces around BYTES belong to the match, so a longer word that holds it is left alone,
    // and they are put back: "record BYTES NOT NULL" becomes "record BLOB NOT NULL" for SQLite.
    return Replaced(Replaced(schema, " BYTES ", std::string(" ") + dialect.bytesType + " "),
                    "CREATE SCRATCH TABLE", dialect.scratchTable);
}

/// The key a board's rows are kept under for the day: the all-time board has one.
std::string DayKey(BoardKind kind, const std::string& day) {
    // RecordOutcome writes its rows under the same keys; if one side changed alone, Board and
    // PlayerRowOn would look for days that no row has.
    return kind == BoardKind::AllTime ? std::string() : day;
}

/// A board row from columns player, score, submitted, name, listed.
BoardRow ReadBoardRow(const SqlRows& rows, int row, int64_t place) {
    BoardRow out;
    out.place = place;
    out.player = rows.Text(row, 0);
    out.score = rows.Int(row, 1);
    out.submittedMs = rows.Int(row, 2);
    // A player who is not listed keeps the place and score on the board, but the row goes out
    // without the name.
    if (rows.Bool(row, 4)) {
        out.name = rows.Text(row, 3);
    }
    return out;
}

} // namespace

// The condition and the order match the partial index runs_queue, which holds just the queued rows
// by time of submission; with another condition the read could no longer lean on it.
std::string SqlStorage::QueueSql() {
    return std::string("SELECT ") + kRunColumns +
           " FROM runs WHERE status = 'queued' ORDER BY submitted LIMIT ?";
}

// Positions follow kRunColumns, so the statement behind rows must select exactly that list. A
// number that does not parse throws from Int or Real.
RunRow SqlStorage::ReadRun(const SqlRows& rows, int row) {
    RunRow run;
    run.id = rows.Text(row, 0);
    run.player = rows.Text(row, 1);
    run.ticket = rows.Text(row, 2);
    run.build = rows.Text(row, 3);
    run.line = rows.Text(row, 4);
    run.record = rows.Text(row, 5);
    run.submittedMs = rows.Int(row, 6);
    run.startedMs = rows.Int(row, 7);
    run.seed = rows.Int(row, 8);
    run.daily = rows.Bool(row, 9);
    run.sentAfterEnd = rows.Real(row, 10);
    run.status = StatusFromName(rows.Text(row, 11)).value_or(RunStatus::Queued);
    run.reason = rows.Text(row, 12);
    run.notRanked = rows.Text(row, 13);
    run.ranked = rows.Bool(row, 14);
    run.flagged = rows.Bool(row, 15);
    run.score = rows.Int(row, 16);
    run.day = rows.Text(row, 17);
    return run;
}

// Each version's tables and its row in schema_version are written in one transaction, so a failure
// leaves the database at the version it had. An empty database reads as 0 and takes both steps;
// one at version 1 takes the second alone.
void SqlStorage::Migrate() {
    std::unique_ptr<SqlSession> db = Session();
    db->Transaction([&] {
        // Comes before the version is read: of two servers starting together, the second then
        // reads the version the first has committed and does not create the tables again.
        LockForMigration(*db);
        db->Run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        int64_t version = db->Run("SELECT coalesce(max(version), 0) FROM schema_version").Int(0, 0);
        if (version > kSchemaVersion) {
            throw std::runtime_error("the database's schema (version " + std::to_string(version) +
                                     ") is newer than this server's (" + std::to_string(kSchemaVersion) +
                                     ")");
        }
        if (version < 1) {
            db->Script(InDialect(kSchemaV1, SchemaDialect()).c_str());
            db->Run("INSERT INTO schema_version (version) VALUES (1)");
        }
        if (version < 2) {
            db->Script(InDialect(kSchemaV2, SchemaDialect()).c_str());
            // The salt is made once, with the table that holds it, and AddressSalt reads it from
            // then on. Another salt would put the same address under another key, and so in a new,
            // full bucket.
            db->Run("INSERT INTO server_keys (name, value) VALUES ('address_salt', ?)",
                    {Secrets::RandomHex(Secrets::kSecretBytes)});
            db->Run("INSERT INTO schema_version (version) VALUES (2)");
        }
        // Transaction keeps the body's result in a variable, so the body has to return something;
        // the value is not used.
        return 0;
    });
}

void SqlStorage::AddPlayer(const PlayerRow& player) {
    // The two high scores are left out and start at the schema's default of 0.
    Session()->Run(
        "INSERT INTO players (id, name, listed, secret_hash, created) VALUES (?, ?, ?, ?, ?)",
        {player.id, player.name, player.listed, SqlValue::Bytes(player.secretHash), player.createdMs});
}

std::optional<PlayerRow> SqlStorage::FindPlayer(const std::string& id) {
    SqlRows r = Session()->Run("SELECT id, name, listed, secret_hash, created, claimed_high, best_verified "
                               "FROM players WHERE id = ?",
                               {id});
    if (r.Count() == 0) {
        return std::nullopt;
    }
    // Filled by position: the order of the SELECT list is the order of PlayerRow's members.
    return PlayerRow{r.Text(0, 0), r.Text(0, 1), r.Bool(0, 2), r.Text(0, 3),
                     r.Int(0, 4),  r.Int(0, 5),  r.Int(0, 6)};
}

void SqlStorage::UpdatePlayer(const std::string& id, const std::string& name, bool listed) {
    // Board rows hold the player's id and take name and listed from players when they are read, so
    // no row in best needs a change. The counter still moves, since a board now reads differently.
    Session()->Run("UPDATE players SET name = ?, listed = ? WHERE id = ?", {name, listed, id});
    BoardChanged();
}

bool SqlStorage::DeletePlayer(const std::string& id) {
    // The player's tickets, runs and board rows go with the row through ON DELETE CASCADE. The
    // statement's count covers players alone, so an unknown id gives false.
    bool deleted = Session()->Run("DELETE FROM players WHERE id = ?", {id}).changed > 0;
    BoardChanged();
    return deleted;
}

void SqlStorage::RaiseClaimedHighScore(const std::string& id, int64_t value) {
    // Comparing inside the UPDATE lets two raises at once end at the higher value: with 500
    // stored, a claim of 400 matches no row, and one of 600 replaces it.
    Session()->Run("UPDATE players SET claimed_high = ? WHERE id = ? AND claimed_high < ?",
                   {value, id, value});
}

void SqlStorage::AddTicket(const TicketRow& ticket) {
    // started and run keep their defaults, which mark the ticket as neither started nor used;
    // MarkStarted and AddRun each test for that mark.
    Session()->Run(
        "INSERT INTO tickets (id, player, seed, daily, created, expires) VALUES (?, ?, ?, ?, ?, ?)",
        {ticket.id, ticket.player, ticket.seed, ticket.daily, ticket.createdMs, ticket.expiresMs});
}

std::optional<TicketRow> SqlStorage::FindTicket(const std::string& id) {
    SqlRows r = Session()->Run(
        "SELECT id, player, seed, daily, created, expires, started, run FROM tickets WHERE id = ?", {id});
    if (r.Count() == 0) {
        return std::nullopt;
    }
    return TicketRow{r.Text(0, 0), r.Text(0, 1), r.Int(0, 2), r.Bool(0, 3),
                     r.Int(0, 4),  r.Int(0, 5),  r.Int(0, 6), r.Text(0, 7)};
}

int64_t SqlStorage::CountOpenTickets(const std::string& player, int64_t nowMs) {
    // A ticket is open while no run has claimed it and its expiry lies ahead: one that expires at
    // 1000 counts at 999 and no longer at 1000.
    return Session()
        ->Run("SELECT count(*) FROM tickets WHERE player = ? AND run = '' AND expires > ?", {player, nowMs})
        .Int(0, 0);
}

void SqlStorage::MarkStarted(const std::string& ticket, int64_t nowMs) {
    // The first start stands: a repeated call finds started set and leaves the time alone.
    Session()->Run("UPDATE tickets SET started = ? WHERE id = ? AND started = 0", {nowMs, ticket});
}

// The claim on the ticket and the run's row are committed together, so an insert that fails gives
// the ticket back. existingRun is written only when the answer is TicketUsed.
SubmitResult SqlStorage::AddRun(const RunRow& run, std::string& existingRun) {
    std::unique_ptr<SqlSession> db = Session();
    return db->Transaction([&] {
        if (!run.ticket.empty()) {
            // Claiming the ticket first, by a change only an unused ticket takes: of two submissions
            // at once, the second waits for the first and then finds it used.
            if (db->Run("UPDATE tickets SET run = ? WHERE id = ? AND run = ''", {run.id, run.ticket})
                    .changed == 0) {
                // No change means either that the ticket is used or that there is no such ticket.
                // This read tells them apart, and only a used one ends the call here.
                SqlRows used = db->Run("SELECT run FROM tickets WHERE id = ?", {run.ticket});
                if (used.Count() > 0 && !used.Text(0, 0).empty()) {
                    existingRun = used.Text(0, 0);
                    return SubmitResult::TicketUsed; // nothing was written: the commit changes nothing
                }
            }
        }
        // nullif stores a missing ticket as NULL because the column is UNIQUE: many rows may hold
        // NULL, while a second row with the same empty text would be refused.
        db->Run(
            "INSERT INTO runs (id, player, ticket, build, line, record, submitted, started, seed, daily, "
            "sent_after_end, status, day) VALUES (?, ?, nullif(?, ''), ?, ?, ?, ?, ?, ?, ?, ?, 'queued', ?)",
            {run.id, run.player, run.ticket, run.build, run.line, SqlValue::Bytes(run.record),
             run.submittedMs, run.startedMs, run.seed, run.daily, run.sentAfterEnd, run.day});
        return SubmitResult::Stored;
    });
}

std::optional<RunRow> SqlStorage::FindRun(const std::string& id) {
    SqlRows r = Session()->Run(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?", {id});
    if (r.Count() == 0) {
        return std::nullopt;
    }
    return ReadRun(r, 0);
}

int64_t SqlStorage::QueuedRuns() {
    return Session()->Run("SELECT count(*) FROM runs WHERE status = 'queued'").Int(0, 0);
}

bool SqlStorage::RecordOutcome(SqlSession& db, const RunRow& run, const RunOutcome& outcome) {
    // A run can be verified and still carry a reason not to be ranked; such a run raises the
    // player's best below but enters no board.
    bool ranked = outcome.status == RunStatus::Verified && outcome.notRanked.empty();
    int64_t changed =
        db.Run("UPDATE runs SET status = ?, reason = ?, not_ranked = ?, ranked = ?, flagged = ?, "
               "score = ? WHERE id = ? AND status = 'queued'",
               {StatusName(outcome.status), outcome.reason, outcome.notRanked, ranked, outcome.flagged,
                outcome.score, run.id})
            .changed;
    // The update above matches only a run still queued, so a second outcome for the same run stops
    // here, before it can touch the player's best or a board.
    if (changed == 0) {
        return false;
    }
    if (outcome.status == RunStatus::Verified) {
        // Keeps the maximum: with 700 stored, a run of 650 matches no row and one of 720 replaces
        // it.
        db.Run("UPDATE players SET best_verified = ? WHERE id = ? AND best_verified < ?",
               {outcome.score, run.player, outcome.score});
    }
    if (!ranked) {
        return false;
    }
    // A ranked run competes on two boards, all-time and its day; a daily one on three, with the
    // day's seed board as well.
    std::vector<std::pair<BoardKind, std::string>> boards = {{BoardKind::AllTime, ""},
                                                             {BoardKind::Day, run.day}};
    if (run.daily) {
        boards.emplace_back(BoardKind::DaySeed, run.day);
    }
    for (const auto& [board, day] : boards) {
        // One row per board, day and player, replaced only by a strictly higher score. With 900
        // stored, a later 900 leaves the earlier run and its time in place, while 950 replaces
        // score, time and run together.
        db.Run("INSERT INTO best (board, day, player, score, submitted, run) VALUES (?, ?, ?, ?, ?, ?) "
               "ON CONFLICT (board, day, player) DO UPDATE SET score = excluded.score, "
               "submitted = excluded.submitted, run = excluded.run WHERE excluded.score > best.score",
               {BoardKey(board), day, run.player, outcome.score, run.submittedMs, run.id});
    }
    // Given for each ranked run recorded, also when the player's older rows were better and
    // stayed.
    return true;
}

std::vector<BoardRow> SqlStorage::Board(BoardKind kind, const std::string& day, int64_t limit,
                                        int64_t offset) {
    // The order is that of the index best_order: higher scores first, and of equal scores the one
    // submitted earlier.
    SqlRows r =
        Session()->Run("SELECT b.player, b.score, b.submitted, p.name, p.listed FROM best b JOIN players "
                       "p ON p.id = b.player WHERE b.board = ? AND b.day = ? ORDER BY b.score DESC, "
                       "b.submitted LIMIT ? OFFSET ?",
                       {BoardKey(kind), DayKey(kind, day), limit, offset});
    std::vector<BoardRow> rows;
    rows.reserve(size_t(r.Count()));
    for (int i = 0; i < r.Count(); ++i) {
        // Places count from 1 over the whole board, not the page: with an offset of 20, the first
        // row returned has place 21.
        rows.push_back(ReadBoardRow(r, i, offset + i + 1));
    }
    return rows;
}

std::optional<BoardRow> SqlStorage::PlayerRowOn(BoardKind kind, const std::string& day,
                                                const std::string& player) {
    // The place is one more than the number of rows ahead, where ahead means a higher score, or
    // the same score submitted earlier. It has to follow Board's order, or a player's own row and
    // the list would disagree: with 900, 850 and 850, the later 850 has two rows ahead and place
    // 3.
    SqlRows r = Session()->Run(
        "SELECT b.player, b.score, b.submitted, p.name, p.listed, 1 + (SELECT count(*) FROM best o WHERE "
        "o.board = b.board AND o.day = b.day AND (o.score > b.score OR (o.score = b.score AND o.submitted < "
        "b.submitted))) FROM best b JOIN players p ON p.id = b.player WHERE b.board = ? AND b.day = ? AND "
        "b.player = ?",
        {BoardKey(kind), DayKey(kind, day), player});
    if (r.Count() == 0) {
        return std::nullopt;
    }
    return ReadBoardRow(r, 0, r.Int(0, 5));
}

int SqlStorage::TakeToken(const std::string& limit, const std::string& key, double burst, double perSecond,
                          double nowSeconds) {
    std::unique_ptr<SqlSession> db = Session();
    return db->Transaction([&] {
        // The bucket, full when it is new, its row held by this transaction until the commit: two
        // processes taking from one bucket take in turn.
        SqlRows row =
            db->Run("INSERT INTO rate_buckets (kind, bucket, tokens, at) VALUES (?, ?, ?, ?) ON CONFLICT "
                    "(kind, bucket) DO UPDATE SET at = rate_buckets.at RETURNING tokens, at",
                    {limit, key, burst, nowSeconds});
        // The insert above returns a row in both cases: a new bucket with burst tokens, or the
        // stored one. Setting at to itself on a conflict alters nothing but makes it an update,
        // which locks the row and lets RETURNING answer; DO NOTHING would return no row.
        TokenBucket bucket{row.Real(0, 0), row.Real(0, 1)};
        int wait = bucket.Take(nowSeconds, burst, perSecond);
        // The bucket as Take left it is stored before the commit lets the next caller read it.
        db->Run("UPDATE rate_buckets SET tokens = ?, at = ? WHERE kind = ? AND bucket = ?",
                {bucket.tokens, bucket.at, limit, key});
        return wait;
    });
}

void SqlStorage::ForgetTokens(const std::string& limit, double beforeSeconds) {
    // A deleted bucket comes back full at its next use, so the cutoff must leave time to refill:
    // with a burst of 10 at 2 per second, a bucket untouched for 5 seconds is full anyway and
    // loses nothing.
    Session()->Run("DELETE FROM rate_buckets WHERE kind = ? AND at < ?", {limit, beforeSeconds});
}

std::string SqlStorage::AddressSalt() {
    SqlRows salt = Session()->Run("SELECT value FROM server_keys WHERE name = 'address_salt'");
    if (salt.Count() == 0) {
        throw std::runtime_error("the database has no address salt: was it migrated?");
    }
    return salt.Text(0, 0);
}

int64_t SqlStorage::PurgeRecordings(int64_t cutoffMs) {
    // Empties the recording and keeps the run's row, so its score and place stay. Queued runs are
    // passed over because their verifier still needs the recording. The length test skips runs
    // emptied before, so the result counts those emptied by this call: a second call with the same
    // cutoff normally gives 0.
    return Session()
        ->Run("UPDATE runs SET record = ? WHERE submitted < ? AND status <> 'queued' AND length(record) > 0",
              {SqlValue::Bytes(""), cutoffMs})
        .changed;
}

} // namespace zintor::server
