#include "server/PostgresStorage.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace zintor::server {

namespace {

/// The type ids (pg_type.oid) of the columns whose text is not already SqlRows' form.
constexpr Oid kBoolType = 16;
constexpr Oid kByteaType = 17;

/// The statement with its `?` parameters numbered as PostgreSQL writes them ($1, $2, ...); a `?`
/// inside a quoted literal or name is left as it is.
std::string Numbered(const std::string& sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    char quote = 0;
    for (char c : sql) {
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += '$' + std::to_string(next++);
            continue;
        }
        out += c;
    }
    return out;
}

/// A parameter as libpq takes it: text (numbers in decimal), or raw bytes sent in binary.
std::string ParamText(const SqlValue& value) {
    switch (value.kind) {
    case SqlValue::Kind::Int:
        return std::to_string(value.number);
    case SqlValue::Kind::Bool:
        return value.number != 0 ? "true" : "false";
    case SqlValue::Kind::Real: {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value.real);
        return text;
    }
    case SqlValue::Kind::Text:
    case SqlValue::Kind::Bytes:
        return value.text;
    }
    return value.text;
}

/// A result's cell in SqlRows' form.
std::string Cell(const PGresult* result, int row, int column) {
    const char* value = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case kBoolType:
        return value[0] == 't' ? "1" : "0";
    case kByteaType: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
        if (!bytes) {
            throw std::runtime_error("postgresql: cannot read bytes");
        }
        std::string out(reinterpret_cast<const char*>(bytes), size);
        PQfreemem(bytes);
        return out;
    }
    default:
        return std::string(value, size_t(PQgetlength(result, row, column)));
    }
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

/// One connection of the pool, with the statements prepared on it (by their SQL text).
struct PostgresStorage::Connection {
    explicit Connection(PGconn* connection) : connection(connection) {}
    ~Connection() { PQfinish(connection); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* connection;
    std::unordered_map<std::string, std::string> prepared;
};

/// A pooled connection held for the scope: statements on it, given back at the end (dropped when it
/// failed).
class PostgresStorage::Lease : public SqlSession {
public:
    explicit Lease(PostgresStorage& owner) : owner(owner), held(owner.Take()) {}
    ~Lease() override { owner.Give(std::move(held), broken); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    SqlRows Run(const std::string& sql, const std::vector<SqlValue>& params) override {
        const std::string& name = Prepared(sql, int(params.size()));
        std::vector<std::string> texts;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        texts.reserve(params.size());
        for (const SqlValue& p : params) {
            texts.push_back(ParamText(p));
            values.push_back(texts.back().data());
            lengths.push_back(int(texts.back().size()));
            formats.push_back(p.kind == SqlValue::Kind::Bytes ? 1 : 0);
        }
        PGresult* result = PQexecPrepared(held->connection, name.c_str(), int(params.size()), values.data(),
                                          lengths.data(), formats.data(), 0);
        std::unique_ptr<PGresult, void (*)(PGresult*)> clear(result, PQclear);
        Check(result);
        SqlRows out;
        int rows = PQntuples(result);
        int columns = PQnfields(result);
        out.rows.resize(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            out.rows[size_t(r)].reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                out.rows[size_t(r)].push_back(Cell(result, r, c));
            }
        }
        const char* changed = PQcmdTuples(result);
        out.changed = changed && *changed ? std::stoll(changed) : 0;
        return out;
    }
    void Script(const char* sql) override {
        std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(held->connection, sql), PQclear);
        Check(result.get());
    }
    void Begin() override { Script("BEGIN"); }
    void Commit() override { Script("COMMIT"); }
    void Rollback() noexcept override {
        if (broken) {
            return;
        }
        PGresult* result = PQexec(held->connection, "ROLLBACK");
        broken = !result || PQresultStatus(result) != PGRES_COMMAND_OK;
        PQclear(result);
    }

private:
    /// The name of the statement prepared for this SQL on this connection, preparing it the first time.
    const std::string& Prepared(const std::string& sql, int params) {
        auto found = held->prepared.find(sql);
        if (found != held->prepared.end()) {
            return found->second;
        }
        std::string name = "z" + std::to_string(held->prepared.size() + 1);
        std::unique_ptr<PGresult, void (*)(PGresult*)> result(
            PQprepare(held->connection, name.c_str(), Numbered(sql).c_str(), params, nullptr), PQclear);
        Check(result.get());
        return held->prepared.emplace(sql, std::move(name)).first->second;
    }
    /// Throws unless the result is a success.
    void Check(const PGresult* result) {
        ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            return;
        }
        std::string message = std::string("postgresql: ") + PQerrorMessage(held->connection);
        if (Unavailable(held->connection, result)) {
            broken = true;
            throw StorageUnavailable(message);
        }
        throw std::runtime_error(message);
    }

    PostgresStorage& owner;
    std::unique_ptr<Connection> held;
    bool broken = false;
};

class PostgresStorage::Job : public RunJob {
public:
    Job(PostgresStorage& owner, std::unique_ptr<Lease> lease, RunRow run)
        : owner(owner), lease(std::move(lease)), run(std::move(run)) {}
    ~Job() override {
        if (!finished) {
            lease->Rollback(); // the run goes back to the queue
        }
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    const RunRow& Run() const override { return run; }
    void Finish(const RunOutcome& outcome) override {
        bool boardChanged = RecordOutcome(*lease, run, outcome);
        lease->Commit();
        finished = true;
        if (boardChanged) {
            owner.BoardChanged();
        }
    }

private:
    PostgresStorage& owner;
    std::unique_ptr<Lease> lease;
    RunRow run;
    bool finished = false;
};

PostgresStorage::PostgresStorage(std::string address, int connections)
    : address(std::move(address)), maxConnections(std::max(1, connections)) {
    Lease check(*this); // a wrong address fails here, at start
}

PostgresStorage::~PostgresStorage() = default;

std::unique_ptr<SqlSession> PostgresStorage::Session() {
    return std::make_unique<Lease>(*this);
}

PostgresStorage::Dialect PostgresStorage::SchemaDialect() const {
    // UNLOGGED: written without the write-ahead log, emptied after a crash.
    return {"BYTEA", "CREATE UNLOGGED TABLE"};
}

void PostgresStorage::LockForMigration(SqlSession& session) {
    // One migrator at a time: servers and verifiers may start together.
    session.Run("SELECT pg_advisory_xact_lock(27021)");
}

std::unique_ptr<PostgresStorage::Connection> PostgresStorage::Take() {
    std::unique_lock<std::mutex> hold(lock);
    if (!freed.wait_for(hold, kPoolWait, [this] { return !idle.empty() || open < maxConnections; })) {
        throw StorageUnavailable("postgresql: every connection is busy");
    }
    if (!idle.empty()) {
        std::unique_ptr<Connection> connection = std::move(idle.back());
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
    return std::make_unique<Connection>(connection);
}

void PostgresStorage::Give(std::unique_ptr<Connection> connection, bool broken) {
    // A connection left inside a transaction (a fault half-way) is not handed to another caller.
    broken = broken || (connection && PQtransactionStatus(connection->connection) != PQTRANS_IDLE);
    std::unique_ptr<Connection> dropped;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (broken || !connection) {
            --open;
            dropped = std::move(connection);
        } else {
            idle.push_back(std::move(connection));
        }
    }
    dropped.reset(); // closed outside the lock
    freed.notify_one();
}

std::unique_ptr<RunJob> PostgresStorage::NextJob() {
    auto lease = std::make_unique<Lease>(*this);
    lease->Begin();
    SqlRows queued = lease->Run(QueueSql() + " FOR UPDATE SKIP LOCKED", {int64_t(1)});
    if (queued.Count() == 0) {
        lease->Rollback();
        return nullptr;
    }
    RunRow run = ReadRun(queued, 0);
    return std::make_unique<Job>(*this, std::move(lease), std::move(run));
}

} // namespace zintor::server
