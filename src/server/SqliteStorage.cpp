/*
 * Keeps the whole store in one SQLite file, used through one connection that a mutex guards.
 * Session returns a Connection that holds the mutex until it is destroyed, so calls take turns,
 * and a thread that holds one must not ask for a second: the mutex is not recursive. NextJob notes
 * a queued run in taken and hands it out as a Job; Finish records the outcome, and the Job's
 * destructor removes the note. Beside this, a thread with its own connection copies the
 * write-ahead log into the file until the destructor stops it.
 */
#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace zintor::server {

namespace {

// Has to follow the failed call directly, since SQLite keeps the code and message of the
// connection's latest call only.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
    int code = sqlite3_errcode(db);
    std::string message = std::string("sqlite ") + what + ": " + sqlite3_errmsg(db);
    // These codes speak of a lock, the disk or its space, not of the statement, so they are
    // reported as a state that may pass.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_IOERR || code == SQLITE_FULL) {
        throw StorageUnavailable(message);
    }
    throw std::runtime_error(message);
}

void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    switch (value.kind) {
    case SqlValue::Kind::Text:
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the value need not outlive this
        // call.
        rc = sqlite3_bind_text(stmt, index, value.text.data(), int(value.text.size()), SQLITE_TRANSIENT);
        break;
    case SqlValue::Kind::Bytes:
        // An empty blob, not NULL: the pointer is never null for a std::string.
        rc = sqlite3_bind_blob(stmt, index, value.text.data(), int(value.text.size()), SQLITE_TRANSIENT);
        break;
    case SqlValue::Kind::Int:
    // SQLite has no type for flags: they are stored as 1 or 0, which Column turns into the "1"
    // that SqlRows::Bool looks for.
    case SqlValue::Kind::Bool:
        rc = sqlite3_bind_int64(stmt, index, value.number);
        break;
    case SqlValue::Kind::Real:
        rc = sqlite3_bind_double(stmt, index, value.real);
        break;
    }
    if (rc != SQLITE_OK) {
        Fail(db, "bind");
    }
}

/// A column in SqlRows' form: numbers in decimal, reals with every digit, text and blobs as they are.
std::string Column(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: {
        char text[32];
        // Seventeen significant digits bring a finite double back unchanged through strtod: 0.1 is
        // written as 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(stmt, column));
        return text;
    }
    case SQLITE_NULL:
        return std::string();
    default: {
        const void* data = sqlite3_column_blob(stmt, column);
        int size = sqlite3_column_bytes(stmt, column);
        // SQLite gives a null pointer for a blob of length zero, and a std::string must not be
        // built from one.
        return data ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
    }
    }
}

} // namespace

/// The one connection, held for a call: the storage's lock is taken for as long as it lives.
class SqliteStorage::Connection : public SqlSession {
public:
    // Waits here until the mutex is free. hold is set before the member owner, so it takes the
    // lock from the parameter.
    explicit Connection(SqliteStorage& owner) : hold(owner.lock), owner(owner) {}

    SqlRows Run(const std::string& sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(owner.db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            Fail(owner.db, "prepare");
        }
        // Finalizes the statement on each way out, also when Bind or a step throws.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalize(stmt, sqlite3_finalize);
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite counts parameters from 1.
            Bind(owner.db, stmt, int(i + 1), params[i]);
        }
        SqlRows out;
        int columns = sqlite3_column_count(stmt);
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) {
                break;
            }
            if (rc != SQLITE_ROW) {
                Fail(owner.db, "step");
            }
            std::vector<std::string>& row = out.rows.emplace_back();
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                row.push_back(Column(stmt, c));
            }
        }
        // SQLite's count stays from the last statement that changed rows, so a SELECT would report
        // an older one's. A statement with columns therefore gives 0, an INSERT with RETURNING
        // too.
        out.changed = columns == 0 ? sqlite3_changes64(owner.db) : 0;
        return out;
    }
    void Script(const char* sql) override { owner.Exec(sql); }
    // IMMEDIATE: the write lock is taken at once, so a transaction never fails half-way on it.
    void Begin() override { owner.Exec("BEGIN IMMEDIATE"); }
    void Commit() override { owner.Exec("COMMIT"); }
    // The result is ignored: after some errors SQLite has already rolled back by itself, and this
    // then fails harmlessly.
    void Rollback() noexcept override { sqlite3_exec(owner.db, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    std::lock_guard<std::mutex> hold;
    SqliteStorage& owner;
};

class SqliteStorage::Job : public RunJob {
public:
    Job(SqliteStorage& owner, RunRow run) : owner(owner), run(std::move(run)) {}
    // A job dropped without Finish leaves its run queued, and NextJob can hand it out again.
    // Release takes the mutex, so a thread must not destroy a Job while it holds a Connection.
    ~Job() override { owner.Release(run.id); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    const RunRow& Run() const override { return run; }
    void Finish(const RunOutcome& outcome) override {
        bool boardChanged = false;
        {
            // The connection ends with this block, so the counter moves after the commit and with
            // the mutex free.
            std::unique_ptr<SqlSession> db = owner.Session();
            boardChanged = db->Transaction([&] { return RecordOutcome(*db, run, outcome); });
        }
        if (boardChanged) {
            owner.BoardChanged();
        }
    }

private:
    SqliteStorage& owner;
    RunRow run;
};

SqliteStorage::SqliteStorage(const std::filesystem::path& file) {
    // NOMUTEX turns off SQLite's own locking of the connection, so each use of db once the store
    // is shared needs the storage's mutex.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open the database " + file.string() + ": " + why);
    }
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = NORMAL");
    // SQLite leaves foreign keys off unless a connection asks; without this, deleting a player
    // would leave the tickets, runs and board rows behind.
    Exec("PRAGMA foreign_keys = ON");
    // The log is copied into the file by a thread of its own: a checkpoint in a request's commit held
    // every other request for its length.
    sqlite3_wal_autocheckpoint(db, 0);
    checkpointer = std::thread([this, file] { Checkpoints(file); });
}

SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard<std::mutex> hold(checkpointLock);
        // Set under the lock, so the thread cannot test the flag, miss the wake and then sleep a
        // full interval.
        stopping = true;
    }
    checkpointWake.notify_all();
    checkpointer.join();
    sqlite3_close(db);
}

void SqliteStorage::Checkpoints(const std::filesystem::path& file) {
    sqlite3* own = nullptr;
    // A connection of its own lets a checkpoint run without the storage's mutex. If it does not
    // open, the loop just waits for the stop.
    bool opened = sqlite3_open_v2(file.c_str(), &own, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    std::unique_lock<std::mutex> hold(checkpointLock);
    while (!checkpointWake.wait_for(hold, kCheckpointEvery, [this] { return stopping; })) {
        if (opened) {
            // Released during the copy, so that the destructor can set stopping meanwhile.
            hold.unlock();
            // PASSIVE: copies what no reader still needs, waiting for nobody; requests go on meanwhile.
            sqlite3_wal_checkpoint_v2(own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            hold.lock();
        }
    }
    sqlite3_close(own);
}

std::unique_ptr<SqlSession> SqliteStorage::Session() {
    return std::make_unique<Connection>(*this);
}

SqliteStorage::Dialect SqliteStorage::SchemaDialect() const {
    return {"BLOB", "CREATE TABLE"};
}

void SqliteStorage::Exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(db, "exec");
    }
}

std::unique_ptr<RunJob> SqliteStorage::NextJob() {
    // Held to the end of the call, since its mutex also guards taken.
    std::unique_ptr<SqlSession> session = Session();
    // The queue is short in the usual case (runs are verified as fast as they come), so skipping the
    // few that other workers hold costs little.
    SqlRows queued = session->Run(QueueSql(), {int64_t(taken.size() + 1)});
    for (int i = 0; i < queued.Count(); ++i) {
        RunRow run = ReadRun(queued, i);
        // The query asks for one row more than are taken: with 3 taken it reads 4, so at least one
        // is free if the queue has that many.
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

void SqliteStorage::BackupTo(const std::filesystem::path& target) {
    std::lock_guard<std::mutex> hold(lock);
    sqlite3* out = nullptr;
    if (sqlite3_open_v2(target.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(out);
        throw std::runtime_error("cannot write the backup " + target.string());
    }
    sqlite3_backup* backup = sqlite3_backup_init(out, "main", db, "main");
    // -1 copies all pages in one step, with the mutex held, so this store's other calls wait until
    // the copy is done.
    int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    // Read before the close, as the message belongs to the connection; a failed backup leaves its
    // error on the target's.
    std::string why = sqlite3_errmsg(out);
    sqlite3_close(out);
    if (rc != SQLITE_DONE) {
        throw std::runtime_error("the backup to " + target.string() + " failed: " + why);
    }
}

void SqliteStorage::Restore(const std::filesystem::path& backup, const std::filesystem::path& file) {
    // Opening creates a file that is missing, so without this test a mistyped path would restore
    // an empty store.
    if (!std::filesystem::is_regular_file(backup)) {
        throw std::runtime_error("no backup at " + backup.string());
    }
    // The backup is opened as a store itself, so Migrate raises that file to the current schema
    // before it is copied over the target.
    SqliteStorage source(backup);
    source.Migrate(); // refuses a backup from a newer server
    source.BackupTo(file);
}

} // namespace zintor::server
