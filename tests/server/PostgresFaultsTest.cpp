#include "server/PostgresCluster.h"
#include "server/PostgresStorage.h"
#include "server/ServerHarness.h"
#include "server/ServerProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using namespace zintor;
using namespace zintor::test;
using nlohmann::json;

namespace {

class PostgresFaults : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = PostgresCluster::Get();
        ASSERT_TRUE(cluster) << PostgresCluster::Why();
        address = cluster->NewDatabase();
        store = std::make_unique<server::PostgresStorage>(address, 32);
        store->Migrate();
    }
    PostgresCluster* cluster = nullptr;
    std::string address;
    std::unique_ptr<server::PostgresStorage> store;
};

TEST_F(PostgresFaults, ARestartUnderLoadIsAnswered503MeanwhileNeverA500OrAHangAndTheServerReconnects) {
    server::ServerConfig config;
    config.requestsPerPlayerPerMinute = 1e9;
    config.requestsPerAddressPerMinute = 1e9;
    TestServer server(*store, config);
    Http setup(server.port);
    setup.SignUp();
    std::string auth = setup.auth;
    std::atomic<bool> going{true};
    std::mutex lock;
    std::map<int, int> statuses;
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&, i] {
            Http http(server.port);
            http.auth = auth;
            http.client.set_read_timeout(15); // a hang shows as status 0
            for (int n = 0; n < 100000 && going; ++n) {
                Answer a =
                    i % 2 ? http.Send("GET", "/v1/boards/all-time") : http.Send("GET", "/v1/players/me");
                std::lock_guard<std::mutex> hold(lock);
                ++statuses[a.status];
                if (a.status == 503) {
                    EXPECT_TRUE(a.headers.count("Retry-After"));
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(cluster->Stop());
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(cluster->Start());
    // Back within seconds: a fresh connection for each one that broke.
    int fine = 0;
    for (int i = 0; i < 200 && fine < 20; ++i) {
        fine = setup.Send("GET", "/v1/players/me").status == 200 ? fine + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    going = false;
    for (std::thread& t : clients) {
        t.join();
    }
    EXPECT_EQ(fine, 20);
    EXPECT_GT(statuses[503], 0);
    EXPECT_GT(statuses[200], 0);
    for (const auto& [status, count] : statuses) {
        EXPECT_TRUE(status == 200 || status == 503) << count << " answers " << status;
    }
}

TEST_F(PostgresFaults, VerifierProcessesShareTheQueueAndJudgeEachRunOnce) {
    server::ServerConfig config;
    TestServer server(*store, config); // verifies nothing itself: the processes do
    Http http(server.port);
    http.SignUp();
    RecordedRun run = RecordRun(11);
    std::vector<std::string> runs;
    for (int i = 0; i < 12; ++i) {
        runs.push_back(http.Json("POST", "/v1/runs", Submission("", run.record, run.line)).body["run"]);
    }
    ScratchFolder folder("pg-verify");
    std::filesystem::path configFile = folder.path / "config.json";
    std::ofstream(configFile) << json({{"builds", {{{"id", kTestBuild}, {"binary", ZINTOR_BINARY}}}}}).dump();
    std::vector<std::unique_ptr<ServerProcess>> verifiers;
    for (int i = 0; i < 2; ++i) {
        std::filesystem::path data = folder.path / ("verifier" + std::to_string(i));
        verifiers.push_back(std::make_unique<ServerProcess>(
            std::vector<std::string>{"verify", "--database", address, "--config", configFile.string(),
                                     "--workers", "2", "--data-dir", data.string()}));
    }
    for (int i = 0; i < 300 && store->QueuedRuns() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(store->QueuedRuns(), 0);
    for (auto& verifier : verifiers) {
        EXPECT_EQ(verifier->Stop(SIGTERM), 0);
    }
    std::map<std::string, int> verdicts;
    std::regex verdict(R"(run (r_[0-9a-f]+) (verified|rejected))");
    for (int i = 0; i < 2; ++i) {
        std::ifstream log(folder.path / ("verifier" + std::to_string(i)) / "zintor-server.log");
        std::stringstream text;
        text << log.rdbuf();
        std::string all = text.str();
        for (std::sregex_iterator it(all.begin(), all.end(), verdict), end; it != end; ++it) {
            ++verdicts[(*it)[1]];
        }
    }
    for (const std::string& id : runs) {
        EXPECT_EQ(verdicts[id], 1) << id;
        EXPECT_EQ(store->FindRun(id)->status, server::RunStatus::Verified);
    }
}

} // namespace
