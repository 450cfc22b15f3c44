#pragma once

#include "server/SqlStorage.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zintor::server {

/// The store on PostgreSQL (libpq): a pool of connections that the server's threads take in turn, each
/// call one statement or one transaction, each statement prepared once per connection. Jobs are taken
/// with SELECT ... FOR UPDATE SKIP LOCKED inside a transaction that the job holds until its verdict, so
/// any number of verifier processes share the queue, and a verifier that dies gives its run back with
/// its transaction. A connection that fails is dropped and the call answers StorageUnavailable; the next
/// call connects afresh. The row logic is SqlStorage's; the driver and its name for bytes are here.
class PostgresStorage : public SqlStorage {
public:
    /// address: a postgresql:// URI (the password from PGPASSFILE or PGPASSWORD). connections: at most
    /// this many open at once. Connects once to check the address; throws StorageUnavailable if it cannot.
    PostgresStorage(std::string address, int connections);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

    std::unique_ptr<RunJob> NextJob() override;
    bool SharedByProcesses() const override { return true; }

    /// How long a call waits for a free connection before it answers StorageUnavailable.
    static constexpr std::chrono::seconds kPoolWait{5};

protected:
    std::unique_ptr<SqlSession> Session() override;
    Dialect SchemaDialect() const override;
    void LockForMigration(SqlSession& session) override;

private:
    struct Connection;
    class Lease;
    class Job;
    std::unique_ptr<Connection> Take();
    void Give(std::unique_ptr<Connection> connection, bool broken);

    std::string address;
    int maxConnections;
    std::mutex lock;
    std::condition_variable freed;
    std::vector<std::unique_ptr<Connection>> idle;
    int open = 0;
};

} // namespace zintor::server
