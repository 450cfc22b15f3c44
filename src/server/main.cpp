/*
 * Starts the server program: parses the options, blocks the stop signals, loads the configuration,
 * prepares the folders and the log, and then restores, backs up, verifies or serves. All commands
 * but restore open the storage and migrate it first. Serving and verifying both run until a stop
 * signal is taken with sigwait, which works only because main blocks those signals before it
 * starts a thread. The exit code is 0 for success, 2 for options or a configuration that cannot be
 * used, and 1 for a failure while running.
 */
#include "ServerBuild.h"
#include "server/ApiServer.h"
#include "server/RunVerifier.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/SqliteStorage.h"
#include "server/StorageFactory.h"
#include "server/VerifierPool.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <unistd.h>

using namespace zintor::server;

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Takes the variable only when it holds an absolute path; a relative or empty one counts as unset.
// With HOME=/home/u and the fallback .local/share the result is
// /home/u/.local/share/zintor-server.
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
    const char* set = std::getenv(variable);
    if (set && *set == '/') {
        return std::filesystem::path(set) / "zintor-server";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/tmp") / fallback / "zintor-server";
}

/// The configuration, with the game build beside this binary listed under this version's id when the
/// configuration lists none (a server run from a build folder replays that build's runs).
std::optional<ServerConfig> LoadConfig(const ServerOptions& options, std::string& error) {
    // Without a configuration file the defaults serve; with one that fails to load, the result is
    // empty and error is what main prints.
    std::optional<ServerConfig> config = options.config ? ServerConfig::Load(*options.config, error)
                                                        : std::optional<ServerConfig>(ServerConfig{});
    if (config && config->builds.empty()) {
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::filesystem::path game = self.parent_path() / "zintor";
        // Tests ec first: when the link cannot be read, self is empty and game would be a bare
        // "zintor", looked up in the current directory.
        if (!ec && std::filesystem::is_regular_file(game, ec)) {
            config->builds.push_back({zintor::build::kGameBuildId, game});
        }
    }
    return config;
}

/// SIGTERM and SIGINT end the serving: they are taken by one thread (blocked everywhere else).
sigset_t StopSignals() {
    // The same set serves for blocking in main and for waiting in sigwait; the two must agree, or
    // a signal would end the process before its jobs are finished.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

/// Verifier threads: the flag's number, else the configuration's, else one per core.
int Workers(const ServerOptions& options, const ServerConfig& config) {
    // Zero means not given, here and in the configuration. hardware_concurrency may itself return
    // 0 when it cannot tell, hence the minimum of 1.
    if (options.workers) {
        return options.workers;
    }
    return config.verifierWorkers ? config.verifierWorkers
                                  : int(std::max(1u, std::thread::hardware_concurrency()));
}

int Serve(const ServerOptions& options, const ServerConfig& config, Storage& storage, ServerLog& log,
          const std::filesystem::path& dataDir) {
    RunVerifier verifier(config, dataDir / "replays");
    // Built before the server, whose callback refers to it, so that it is also destroyed after it.
    // With PostgreSQL it gets no threads, and its Stop has nothing to join.
    VerifierPool pool(storage, verifier, config, log, NowMs);
    bool verifyHere = !options.database; // with PostgreSQL, verifiers are processes of their own
    ApiServer api(storage, config, log, NowMs,
                  verifyHere ? std::function<void()>([&pool] { pool.Wake(); }) : nullptr, options.web);
    // Binds before any verifier starts, so a port that is taken ends the program without a job
    // having been touched.
    int port = api.Bind(options.listen, options.port);
    if (port < 0) {
        log.Warning("cannot listen on " + options.listen + " port " + std::to_string(options.port));
        return 1;
    }
    if (verifyHere) {
        pool.Start(Workers(options, config));
    }
    sigset_t signals = StopSignals();
    std::thread stopper([&api, &log, signals] {
        int got = 0;
        // Waits in a normal thread rather than in a signal handler, so it may log and call Stop,
        // which a handler could not do.
        sigwait(&signals, &got);
        log.Info(std::string("stopping on ") + (got == SIGTERM ? "SIGTERM" : "SIGINT") +
                 ": finishing the requests in flight");
        api.Stop();
    });
    stopper.detach();
    std::printf("zintor-server: serving http://%s:%d/v1/ (%zu game builds)\n", options.listen.c_str(), port,
                config.builds.size());
    // Output to a pipe or a file is buffered in blocks; without the flush, whoever started the
    // server might not see this line while it runs.
    std::fflush(stdout);
    log.Info("serving on port " + std::to_string(port));
    bool served = api.Serve();
    // Comes after the serving has ended, since requests in flight may still store runs and call
    // Wake. Jobs in hand are finished; runs still queued stay in the database.
    pool.Stop();
    log.Info("stopped");
    return served ? 0 : 1;
}

int VerifyOnly(const ServerOptions& options, const ServerConfig& config, Storage& storage, ServerLog& log,
               const std::filesystem::path& dataDir) {
    RunVerifier verifier(config, dataDir / "replays");
    VerifierPool pool(storage, verifier, config, log, NowMs);
    int workers = Workers(options, config);
    pool.Start(workers);
    sigset_t signals = StopSignals();
    int got = 0;
    std::printf("zintor-server: verifying with %d workers\n", workers);
    std::fflush(stdout);
    // The main thread has nothing else to do, so it waits itself. A signal that came during the
    // start is still pending and is taken here at once.
    sigwait(&signals, &got);
    pool.Stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<ServerOptions> options = ServerOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "zintor-server: %s\n\n%s", error.c_str(), ServerOptions::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(ServerOptions::Usage().c_str(), stdout);
        return 0;
    }
    // Writing to a connection the client has closed would otherwise end the whole process;
    // ignored, it is an ordinary write error.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // before any thread starts: they all inherit it
    std::optional<ServerConfig> config = LoadConfig(*options, error);
    if (!config) {
        std::fprintf(stderr, "zintor-server: %s\n", error.c_str());
        return 2;
    }
    // A data folder given as an option holds the log as well; otherwise database and log go to
    // separate XDG folders.
    std::filesystem::path dataDir =
        options->dataDir ? *options->dataDir : XdgFolder("XDG_DATA_HOME", ".local/share");
    std::filesystem::path stateDir =
        options->dataDir ? *options->dataDir : XdgFolder("XDG_STATE_HOME", ".local/state");
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::filesystem::create_directories(stateDir, ec);
    if (ec) {
        std::fprintf(stderr, "zintor-server: cannot make the folder %s\n", dataDir.c_str());
        return 1;
    }
    ServerLog log;
    log.SetFile(stateDir / "zintor-server.log");
    std::filesystem::path databaseFile = dataDir / "zintor-server.sqlite3";
    try {
        // Handled before the storage is opened, so this process has no connection to the file
        // being replaced. An older backup gets its schema brought up at the next start, by
        // Migrate.
        if (options->command == ServerOptions::Command::Restore) {
            SqliteStorage::Restore(options->file, databaseFile);
            std::printf("zintor-server: restored %s from %s\n", databaseFile.c_str(), options->file.c_str());
            return 0;
        }
        std::unique_ptr<Storage> storage = StorageFactory::Open(options->database, databaseFile);
        // Runs before a backup too, so the copy has the current schema.
        storage->Migrate();
        if (options->command == ServerOptions::Command::Backup) {
            // BackupTo belongs to the SQLite store alone; with PostgreSQL the cast gives null and
            // the command is refused.
            auto* sqlite = dynamic_cast<SqliteStorage*>(storage.get());
            if (!sqlite) {
                std::fprintf(stderr, "zintor-server: back PostgreSQL up with pg_dump (docs/SERVER.md)\n");
                return 2;
            }
            sqlite->BackupTo(options->file);
            std::printf("zintor-server: backed %s up to %s\n", databaseFile.c_str(), options->file.c_str());
            return 0;
        }
        std::printf("zintor-server: database %s, log %s\n",
                    options->database ? "PostgreSQL" : databaseFile.c_str(),
                    (stateDir / "zintor-server.log").c_str());
        if (options->command == ServerOptions::Command::Verify) {
            return VerifyOnly(*options, *config, *storage, log, dataDir);
        }
        // The storage and the log are owned here and passed by reference; they outlive the pool
        // and the server, which are locals of the function called.
        return Serve(*options, *config, *storage, log, dataDir);
    } catch (const std::exception& e) {
        // A database that cannot be opened or migrated ends here, as a message and exit code 1.
        std::fprintf(stderr, "zintor-server: %s\n", e.what());
        return 1;
    }
}
