#pragma once

#include "harness/ScratchFolder.h"
#include "server/ApiServer.h"
#include "server/Base64.h"
#include "server/Gzip.h"
#include "server/RunVerifier.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"
#include "server/Storage.h"
#include "server/VerifierPool.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace zintor::test {

/// The build id the tests list for the game binary beside them.
inline constexpr const char* kTestBuild = "zintor-test";

/// An answer: its status, its JSON body (null when the body was not JSON), its headers.
struct Answer {
    int status = 0;
    nlohmann::json body;
    httplib::Headers headers;
};

/// A client of one server on loopback, with a player's authorisation once signed in.
class Http {
public:
    explicit Http(int port) : client("127.0.0.1", port) {
        client.set_connection_timeout(5);
        client.set_read_timeout(20);
        client.set_write_timeout(20);
    }
    Answer Send(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& type = "application/json", httplib::Headers extra = {}) {
        if (!auth.empty()) {
            extra.emplace("Authorization", "Bearer " + auth);
        }
        httplib::Request req;
        req.method = method;
        req.path = path;
        req.headers = extra;
        req.body = body;
        if (!body.empty()) {
            req.set_header("Content-Type", type);
        }
        httplib::Result res = client.send(req);
        Answer answer;
        if (!res) {
            return answer; // status 0: no answer
        }
        answer.status = res->status;
        answer.body = nlohmann::json::parse(res->body, nullptr, false);
        answer.headers = res->headers;
        return answer;
    }
    Answer Json(const std::string& method, const std::string& path, const nlohmann::json& body) {
        return Send(method, path, body.dump());
    }
    /// Makes a player and signs this client in as it.
    nlohmann::json SignUp(const std::string& name = "Ada", bool listed = true) {
        Answer made = Json("POST", "/v1/players", {{"name", name}, {"listed", listed}});
        EXPECT_EQ(made.status, 201) << made.body.dump();
        if (made.status == 201) {
            auth = made.body["player"].get<std::string>() + "." + made.body["secret"].get<std::string>();
        }
        return made.body;
    }
    std::string auth;
    httplib::Client client;
};

/// A run the bot played and recorded: the recording's text, the run line it printed, its frames' time.
struct RecordedRun {
    std::string record;
    nlohmann::json line;
    double frameSeconds = 0;
};

/// What a shell command prints on its standard output, once it has ended.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    pclose(pipe);
    return out;
}

/// Plays one bot run of the game binary on this seed with --record, in a scratch folder of its own.
inline RecordedRun RecordRun(uint64_t seed, int maxSegments = 12, const char* mode = "human") {
    ScratchFolder folder("server-run");
    std::string command = std::string(ZINTOR_BINARY) + " --headless --autoplay " + mode +
                          " --runs 1 --max-segments " + std::to_string(maxSegments) + " --seed " +
                          std::to_string(seed) + " --record " + (folder.path / "run.jsonl").string() +
                          " --data-dir " + (folder.path / "data").string() + " 2>/dev/null";
    RecordedRun run;
    std::string out = CommandOutput(command);
    run.line = nlohmann::json::parse(out.substr(0, out.find('\n')), nullptr, false);
    char buffer[4096];
    std::FILE* file = std::fopen((folder.path / "run.jsonl").c_str(), "rb");
    while (file && std::fgets(buffer, sizeof buffer, file)) {
        run.record += buffer;
        nlohmann::json line = nlohmann::json::parse(buffer, nullptr, false);
        if (line.is_object() && line.value("kind", "") == "frame") {
            run.frameSeconds += line["dt"].get<double>();
        }
    }
    if (file) {
        std::fclose(file);
    }
    EXPECT_TRUE(run.line.is_object()) << out;
    return run;
}

/// The run line the game binary's replay of a recording prints.
inline nlohmann::json ReplayLine(const std::string& record) {
    ScratchFolder folder("server-replay");
    std::FILE* file = std::fopen((folder.path / "run.jsonl").c_str(), "wb");
    std::fwrite(record.data(), 1, record.size(), file);
    std::fclose(file);
    std::string command = std::string(ZINTOR_BINARY) + " --headless --replay " +
                          (folder.path / "run.jsonl").string() + " --data-dir " +
                          (folder.path / "data").string() + " 2>/dev/null";
    std::string out = CommandOutput(command);
    return nlohmann::json::parse(out.substr(0, out.find('\n')), nullptr, false);
}

/// The body of POST /v1/runs for a recording.
inline nlohmann::json Submission(const std::string& ticket, const std::string& record,
                                 const nlohmann::json& line, const std::string& build = kTestBuild) {
    return {{"ticket", ticket.empty() ? nlohmann::json(nullptr) : nlohmann::json(ticket)},
            {"build", build},
            {"line", line},
            {"record", server::Base64::Encode(server::Gzip::Deflate(record))}};
}

/// The API and its verifiers in this process over a given store, on an ephemeral loopback port, with a
/// clock the test moves.
class TestServer {
public:
    /// verifiers: threads started; 0: the test runs jobs itself with RunQueue.
    TestServer(server::Storage& storage, server::ServerConfig config, int verifiers = 0)
        : storage(storage), config(WithTestBuild(std::move(config))) {
        log.SetFile(folder.path / "server.log");
        now = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
        auto clock = [this] { return now.load(); };
        verifier = std::make_unique<server::RunVerifier>(this->config, folder.path / "replays");
        pool = std::make_unique<server::VerifierPool>(storage, *verifier, this->config, log, clock);
        api =
            std::make_unique<server::ApiServer>(storage, this->config, log, clock, [this] { pool->Wake(); });
        port = api->Bind("127.0.0.1", 0);
        EXPECT_GT(port, 0);
        serving = std::thread([this] { api->Serve(); });
        if (verifiers > 0) {
            pool->Start(verifiers);
        }
        // Bounded: the server answers within 5 s or the test fails.
        Http probe(port);
        for (int i = 0; i < 500 && probe.Send("GET", "/v1/day").status != 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TestServer() {
        api->Stop();
        serving.join();
        pool->Stop();
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    /// Verifies every queued run on this thread; the number judged.
    int RunQueue() {
        int judged = 0;
        while (judged < 1000 && pool->RunOne()) {
            ++judged;
        }
        return judged;
    }
    void Advance(double seconds) { now += int64_t(seconds * 1000); }

    static server::ServerConfig WithTestBuild(server::ServerConfig config) {
        if (!config.FindBuild(kTestBuild)) {
            config.builds.push_back({kTestBuild, ZINTOR_BINARY});
        }
        return config;
    }

    ScratchFolder folder{"server"};
    server::Storage& storage;
    server::ServerConfig config;
    server::ServerLog log;
    std::atomic<int64_t> now{0};
    std::unique_ptr<server::RunVerifier> verifier;
    std::unique_ptr<server::VerifierPool> pool;
    std::unique_ptr<server::ApiServer> api;
    int port = -1;
    std::thread serving;
};

} // namespace zintor::test
