#include "server/PostgresCluster.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <glob.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace zintor::test {

namespace {

std::string& Reason() {
    static std::string why;
    return why;
}

/// The newest installed server's binaries (/usr/lib/postgresql/N/bin), or "".
std::string ServerBinaries() {
    glob_t found{};
    std::string bin;
    if (glob("/usr/lib/postgresql/*/bin/pg_ctl", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
        bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    }
    globfree(&found);
    return bin;
}

} // namespace

PostgresCluster* PostgresCluster::Get() {
    static std::unique_ptr<PostgresCluster> cluster = [] {
        std::unique_ptr<PostgresCluster> made(new PostgresCluster());
        if (!made->Make(Reason())) {
            made.reset();
        }
        return made;
    }();
    return cluster.get();
}

const std::string& PostgresCluster::Why() {
    return Reason();
}

bool PostgresCluster::AsOwner(const std::string& command) const {
    return std::system((runAs + command + " >/dev/null 2>&1").c_str()) == 0;
}

bool PostgresCluster::Make(std::string& why) {
    bin = ServerBinaries();
    if (bin.empty()) {
        why = "no PostgreSQL server binaries (scripts/setup --server-tests installs Debian's postgresql)";
        return false;
    }
    char pattern[] = "/tmp/zintor-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        why = "cannot make a scratch folder";
        return false;
    }
    folder = pattern;
    if (geteuid() == 0) {
        passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why = "as root the cluster needs the user nobody";
            return false;
        }
        runAs = "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups ";
    }
    std::string data = folder + "/data";
    if (!AsOwner(bin + "/initdb -D " + data + " -U zintor --auth=trust --no-sync -E UTF8 --locale=C.UTF-8")) {
        why = "initdb failed";
        return false;
    }
    if (!Start()) {
        why = "the cluster did not start (its log: " + folder + "/log)";
        return false;
    }
    // A test binary that is killed runs no destructor: a watcher stops the cluster and removes its
    // folder once this process has gone, however it went.
    std::system(("(tail --pid=" + std::to_string(getpid()) + " -f /dev/null; " + runAs + bin + "/pg_ctl -D " +
                 folder + "/data -m immediate stop; rm -rf " + folder + ") >/dev/null 2>&1 &")
                    .c_str());
    return true;
}

bool PostgresCluster::Start() {
    // Only a Unix socket in the scratch folder: no port of the machine is taken.
    return AsOwner(bin + "/pg_ctl -D " + folder + "/data -l " + folder + "/log -w -t 30 -o \"-k " + folder +
                   " -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c "
                   "max_connections=300\" start");
}

bool PostgresCluster::Stop() {
    return AsOwner(bin + "/pg_ctl -D " + folder + "/data -m fast -w -t 30 stop");
}

PostgresCluster::~PostgresCluster() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string PostgresCluster::Address(const std::string& database) const {
    return "postgresql://zintor@/" + database + "?host=" + folder;
}

std::string PostgresCluster::NewDatabase() {
    std::string name = "test_" + std::to_string(getpid()) + "_" + std::to_string(++databases);
    PGconn* connection = PQconnectdb(Address("postgres").c_str());
    PQclear(PQexec(connection, ("CREATE DATABASE " + name).c_str()));
    PQfinish(connection);
    return Address(name);
}

} // namespace zintor::test
