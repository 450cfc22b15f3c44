/*
 * Drives the built zintor-server binary from outside, as a child process, and checks its exit
 * codes, its stop by SIGTERM, its recovery after SIGKILL, and backup and restore. Requests go over
 * HTTP to the port the child printed; what they left behind is then read from the exit status, the
 * SQLite file or the log in the data folder. Client threads share atomics or a mutex-guarded list
 * with the test body, so they are joined before those locals go away.
 */
#include "server/ServerProcess.h"
#include "server/ServerHarness.h"
#include "server/SqliteStorage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>

using namespace zintor;
using namespace zintor::test;
using nlohmann::json;

namespace {

/// A configuration for load: limits far above what the test sends, the test's game build listed.
std::filesystem::path LoadConfig(const ScratchFolder& folder) {
    std::filesystem::path path = folder.path / "config.json";
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before a server is given its path.
    std::ofstream(path) << json({{"builds", {{{"id", kTestBuild}, {"binary", ZINTOR_BINARY}}}},
                                 {"requestsPerAddressPerMinute", 1e6},
                                 {"newPlayersPerAddressPerHour", 1e6}})
                               .dump();
    return path;
}

TEST(ServerProcess, BadFlagsExitWith2AndHelpWith0) {
    // RunToEnd comes back only when the process has ended, so each of these command lines must end
    // it before it starts to serve.
    EXPECT_EQ(ServerProcess::RunToEnd("--nope"), 2);
    // 65535 is the highest TCP port.
    EXPECT_EQ(ServerProcess::RunToEnd("--port 99999"), 2);
    EXPECT_EQ(ServerProcess::RunToEnd("--database postgresql://u:pw@localhost/db"), 2);
    EXPECT_EQ(ServerProcess::RunToEnd("--help"), 0);
}

TEST(ServerProcess, SigtermStopsItCleanlyAfterTheRequestsInFlight) {
    ScratchFolder folder("server-term");
    // Port 0 lets the system pick a free one; the constructor reads the real number from the
    // child's output and leaves -1 if it finds none.
    ServerProcess server({"--port", "0", "--data-dir", folder.path.string()});
    ASSERT_GT(server.port, 0);
    std::atomic<bool> going{true};
    std::atomic<int> failures{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&] {
            Http http(server.port);
            for (int n = 0; n < 2000 && going; ++n) {
                Answer a = http.Send("GET", "/v1/boards/all-time");
                // Status 0 counts neither as answered nor as a failure, since requests go on being
                // sent after the server has gone.
                if (a.status == 200) {
                    ++answered;
                } else if (a.status != 0) {
                    ++failures; // an answer that is not the board: never, before or while stopping
                }
            }
        });
    }
    // Waits up to 200 x 10 ms, two seconds, for 100 answers, so that the signal meets a server
    // under load.
    for (int i = 0; i < 200 && answered < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The clients are still sending here. 0 means the server exited by itself; an end by the
    // signal would give -2 and a timeout -1.
    EXPECT_EQ(server.Stop(SIGTERM), 0);
    going = false;
    for (std::thread& t : clients) {
        t.join();
    }
    EXPECT_GT(answered, 100);
    EXPECT_EQ(failures, 0);
}

TEST(ServerProcess, AfterKill9Under100ClientsEveryAcceptedRunIsKeptAndVerifiedOnce) {
    ScratchFolder folder("server-kill");
    std::filesystem::path config = LoadConfig(folder);
    RecordedRun run = RecordRun(8);
    // Every client sends this same body, so accepted runs are told apart only by the id in each
    // answer.
    json body = Submission("", run.record, run.line);
    std::vector<std::string> args = {"--port",       "0", "--data-dir", folder.path.string(), "--config",
                                     config.string()};
    // Guards accepted, which the client threads fill while the test body reads its size.
    std::mutex lock;
    std::vector<std::string> accepted;
    {
        ServerProcess server(args);
        ASSERT_GT(server.port, 0);
        std::atomic<bool> going{true};
        std::vector<std::thread> clients;
        for (int i = 0; i < 100; ++i) {
            clients.emplace_back([&] {
                Http http(server.port);
                // Bounds the wait for an answer from a killed server, and with it the joins below.
                http.client.set_read_timeout(5);
                Answer made = http.Json("POST", "/v1/players", {{"name", "load"}});
                if (made.status != 201) {
                    return;
                }
                http.auth =
                    made.body["player"].get<std::string>() + "." + made.body["secret"].get<std::string>();
                for (int n = 0; n < 20 && going; ++n) {
                    Answer sent = http.Json("POST", "/v1/runs", body);
                    // An id is noted only once its 202 has reached the client; a run stored just
                    // before the kill whose answer was lost is not asked for later.
                    if (sent.status == 202) {
                        std::lock_guard<std::mutex> hold(lock);
                        accepted.push_back(sent.body["run"]);
                    }
                }
            });
        }
        // Up to ten seconds for 150 accepted runs. The sleep comes before the lock, so clients are
        // not held up by it.
        for (int i = 0; i < 1000; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::lock_guard<std::mutex> hold(lock);
            if (accepted.size() >= 150) {
                break;
            }
        }
        EXPECT_EQ(server.Stop(SIGKILL), -2);
        going = false;
        for (std::thread& t : clients) {
            t.join();
        }
    }
    // Lower than the 150 waited for, so a slow machine that reached, say, 120 in ten seconds still
    // gives a useful test.
    ASSERT_GE(accepted.size(), 100u);
    // The same arguments mean the same data folder, so this server finds the first one's database.
    // It lives to the end of the test and works on the queue while the loop below polls it.
    ServerProcess again(args);
    ASSERT_GT(again.port, 0);
    // Every run answered 202 is there; all are verified within the time the queue needs.
    {
        server::SqliteStorage store(folder.path / "zintor-server.sqlite3");
        // At most 600 x 100 ms, one minute.
        for (int i = 0; i < 600 && store.QueuedRuns() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(store.QueuedRuns(), 0);
        for (const std::string& id : accepted) {
            std::optional<server::RunRow> row = store.FindRun(id);
            ASSERT_TRUE(row) << id;
            EXPECT_EQ(row->status, server::RunStatus::Verified) << id;
        }
    }
    // And none twice: the log, over both lives of the server, says each run's verdict once.
    std::ifstream logFile(folder.path / "zintor-server.log");
    std::stringstream text;
    text << logFile.rdbuf();
    std::map<std::string, int> verdicts;
    std::regex verdict(R"(run (r_[0-9a-f]+) (verified|rejected))");
    // The regex iterators point into this string, so it needs a name and must outlive the loop.
    std::string all = text.str();
    for (std::sregex_iterator it(all.begin(), all.end(), verdict), end; it != end; ++it) {
        ++verdicts[(*it)[1]];
    }
    for (const std::string& id : accepted) {
        // Indexing the map adds a 0 for an id the log never mentions, which passes; a second
        // verdict would make it 2 and fail.
        EXPECT_LE(verdicts[id], 1) << id; // 0 only for a verdict stored in the instant before the kill
    }
}

TEST(ServerProcess, ABackupOfARunningServerRestoresIntoAnotherFolder) {
    ScratchFolder folder("server-backup");
    ScratchFolder elsewhere("server-restore");
    ServerProcess server({"--port", "0", "--data-dir", folder.path.string()});
    ASSERT_GT(server.port, 0);
    Http http(server.port);
    std::string player = http.SignUp("Kept")["player"];
    std::filesystem::path backup = folder.path / "backup.sqlite3";
    // The backup is a second process on the same data folder while the server still runs.
    EXPECT_EQ(ServerProcess::RunToEnd("backup " + backup.string() + " --data-dir " + folder.path.string()),
              0);
    EXPECT_EQ(
        ServerProcess::RunToEnd("restore " + backup.string() + " --data-dir " + elsewhere.path.string()), 0);
    // A source that does not exist gives exit status 1. The restored database is read only
    // afterwards, so this also shows that the failed attempt left it intact.
    EXPECT_EQ(ServerProcess::RunToEnd("restore " + (folder.path / "none").string() + " --data-dir " +
                                      elsewhere.path.string()),
              1);
    server::SqliteStorage restored(elsewhere.path / "zintor-server.sqlite3");
    restored.Migrate();
    ASSERT_TRUE(restored.FindPlayer(player));
    EXPECT_EQ(restored.FindPlayer(player)->name, "Kept");
}

} // namespace
