#pragma once

#include <string>

namespace zintor::test {

/// A real PostgreSQL for the tests: Debian's server binaries, a cluster made with initdb in a scratch
/// folder and started with pg_ctl, listening only on a Unix socket in that folder, run by an
/// unprivileged user (PostgreSQL refuses root: as root, the cluster belongs to "nobody"), stopped and
/// removed when the test binary ends. Started once, on first use.
class PostgresCluster {
public:
    /// The running cluster, or null (with the reason in Why) where it cannot be started.
    static PostgresCluster* Get();
    static const std::string& Why();

    /// A fresh, empty database of its own; its postgresql:// address.
    std::string NewDatabase();
    /// The maintenance database's address.
    std::string Address(const std::string& database) const;
    /// pg_ctl stop (fast) and start again, for the tests of a database going away.
    bool Stop();
    bool Start();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

private:
    PostgresCluster() = default;
    bool Make(std::string& why);
    /// Runs a command as the cluster's user; true when it exits 0.
    bool AsOwner(const std::string& command) const;

    std::string folder;
    std::string bin;
    std::string runAs; // "" or the prefix that runs a command as the owner
    int databases = 0;
};

} // namespace zintor::test
