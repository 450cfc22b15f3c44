/*
 * Submits one recorded run to several builds that are really misbehaving shell scripts, and once
 * more without naming a build, then works through the queue in one call and compares each verdict
 * and reason. Tight limits in the configuration make the faults show within seconds. At the end, a
 * process id that one script wrote to a file tells whether its background child was killed too.
 */
#include "server/ServerHarness.h"
#include "server/SqliteStorage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>

using namespace zintor;
using namespace zintor::test;
using nlohmann::json;

namespace {

/// A "game build" that misbehaves, as a script the verifier runs in the game's place.
std::filesystem::path Script(const ScratchFolder& folder, const std::string& name, const std::string& body) {
    std::filesystem::path path = folder.path / name;
    // The temporary stream closes the file here; Linux refuses to execute a file that is still
    // open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

TEST(VerifierFaults, AVerifierThatCrashesOrRunsOverALimitRejectsOnlyItsRun) {
    ScratchFolder folder("verifier-faults");
    server::SqliteStorage store(folder.path / "db.sqlite3");
    store.Migrate();
    server::ServerConfig config;
    // The spinning script can use up its one CPU second before two wall seconds pass; the sleeping
    // one uses hardly any CPU, so only the wall time can catch it.
    config.verifierWallSeconds = 2;
    config.verifierCpuSeconds = 1;
    config.verifierOutputKiB = 64;
    config.verifierMemoryMiB = 256;
    struct Fault {
        const char* build;
        std::string script;
        const char* reason;
    };
    // In "hangs", $! is the id of the background sleep, and wait keeps the shell alive beside it.
    // In "eats memory", 1 << 30 bytes is 1 GiB, four times the 256 MiB allowed; the expected
    // reason is a failed replay, not a limit.
    const Fault faults[] = {
        {"crashes", "kill -SEGV $$", "replay_failed"},
        {"fails", "exit 3", "replay_failed"},
        {"spins", "while :; do :; done", "replay_limit"},
        {"hangs", "sleep 30 & echo $! > " + (folder.path / "sleeper").string() + "; wait", "replay_limit"},
        {"floods", "yes", "replay_limit"},
        {"two runs", "echo '{\"run\":1}'; echo '{\"run\":2}'", "not_one_run"},
        {"eats memory", "exec python3 -c 'x = bytearray(1 << 30)'", "replay_failed"},
    };
    for (const Fault& fault : faults) {
        // Some build names hold a space, such as "game-two runs", so the path has to survive as
        // one argument.
        config.builds.push_back(
            {fault.build, Script(folder, std::string("game-") + fault.build, fault.script)});
    }
    TestServer server(store, config);
    Http http(server.port);
    http.SignUp();
    RecordedRun run = RecordRun(5);
    std::vector<std::pair<const Fault*, std::string>> sent;
    for (const Fault& fault : faults) {
        Answer answer = http.Json("POST", "/v1/runs", Submission("", run.record, run.line, fault.build));
        ASSERT_EQ(answer.status, 202);
        sent.emplace_back(&fault, answer.body["run"]);
    }
    // Sent after all the faulty ones, so its verdict shows that they did not spoil the verifier
    // for others.
    Answer fair = http.Json("POST", "/v1/runs", Submission("", run.record, run.line));
    auto started = std::chrono::steady_clock::now();
    // Rejected runs count as handled too: seven faults and the fair run make 8.
    EXPECT_EQ(server.RunQueue(), int(std::size(faults)) + 1);
    // Each limit holds: the whole queue, two of which waited out the wall time, takes seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    for (const auto& [fault, id] : sent) {
        SCOPED_TRACE(fault->build);
        json status = http.Send("GET", "/v1/runs/" + id).body;
        EXPECT_EQ(status["status"], "rejected");
        EXPECT_EQ(status["reason"], fault->reason);
    }
    EXPECT_EQ(http.Send("GET", "/v1/runs/" + fair.body["run"].get<std::string>()).body["status"], "verified");
    // Nothing the children started is left running in their process groups.
    std::ifstream sleeper(folder.path / "sleeper");
    pid_t pid = 0;
    ASSERT_TRUE(sleeper >> pid);
    // Killed: gone, or a zombie waiting for whoever adopted it to reap it.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    // The first three fields of the stat file are the id, the name in brackets and the state.
    // "(sleep)" has no space, so plain extraction splits them rightly; if the process is gone the
    // read fails and nothing is left to check.
    std::string pidText, name, state;
    if (stat >> pidText >> name >> state) {
        EXPECT_EQ(state, "Z");
    }
}

} // namespace
