/*
 * Runs the online services in a headless engine against a scripted local HTTP server and checks
 * what survives bad answers, outages, restarts and damaged files. A test steps frames until a
 * condition holds; each frame moves a clock the test owns, while a short real sleep gives the
 * network worker time to answer. The server side counts players and tickets and keeps the runs it
 * received, so a test can compare what the client believes with what arrived. Restarts are played
 * by destroying one set of services and building another on the same folder.
 */
#include "platform/services/OnlineGameServices.h"
#include "harness/ScratchFolder.h"
#include "harness/ScriptedHttpServer.h"
#include "harness/TestWorld.h"
#include "platform/core/Log.h"
#include "platform/services/WorkerHttpClient.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/HostileFiles.h"

#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace zintor;
using namespace zintor::test;
using Reply = ScriptedHttpServer::Reply;

namespace {

const std::string kSecret(64, 'a');

/// What a well-behaved server answers, minimal and scripted: one player, the cloud high score, tickets,
/// runs taken once each. Tests put a misbehaving answer in front of it.
class GoodServer {
public:
    int cloudHighScore = 0;

    // Routes are tried in order and the first match answers; anything else gets a 404. The lock
    // covers the whole answer, so the counters and the reply made from them agree.
    Reply Answer(const ScriptedHttpServer::Request& r) {
        std::lock_guard lock(mutex);
        if (r.method == "POST" && r.path == "/v1/players") {
            ++playersMade;
            return ScriptedHttpServer::Json(201, R"({"player": "p_0123456789abcdef", "secret": ")" + kSecret +
                                                     R"(", "name": "Player", "listed": false})");
        }
        if (r.path == "/v1/players/me/high-score") {
            if (r.method == "PUT") {
                // The stored score never falls: with 300 stored, a PUT of 100 leaves 300, and the
                // reply tells the client so.
                cloudHighScore =
                    std::max(cloudHighScore, nlohmann::json::parse(r.body)["highScore"].get<int>());
            }
            return ScriptedHttpServer::Json(200, "{\"highScore\": " + std::to_string(cloudHighScore) + "}");
        }
        if (r.method == "POST" && r.path == "/v1/tickets") {
            // Counted before the reply is built, so the ids run t_1, t_2 and so on. Tests wait for
            // the second ticket as a sign that the sign-in requests have got through.
            ++tickets;
            return ScriptedHttpServer::Json(
                201, R"({"ticket": "t_)" + std::to_string(tickets) +
                         R"(", "seed": 77, "daily": false, "expires": "2099-01-01T00:00:00Z"})");
        }
        if (r.method == "POST" && r.path == "/v1/runs") {
            // Nothing is filtered here, so a run sent twice is stored twice and shows up in the
            // count.
            runs.push_back(nlohmann::json::parse(r.body));
            return ScriptedHttpServer::Json(202, R"({"run": "r_)" + std::to_string(runs.size()) +
                                                     R"(", "status": "queued", "ranked": true})");
        }
        if (r.method == "GET" && r.path.rfind("/v1/runs/", 0) == 0) {
            // "/v1/runs/" is 9 characters long, so substr(9) leaves the run's id, which is echoed
            // back.
            return ScriptedHttpServer::Json(
                200,
                R"({"run": ")" + r.path.substr(9) +
                    R"(", "status": "verified", "ranked": true, "score": 12, "day": "2027-01-04", "place": {"today": 3}})");
        }
        if (r.method == "DELETE" && r.path == "/v1/players/me") {
            return ScriptedHttpServer::Json(200, R"({"deleted": true})");
        }
        // The same one-row board answers whichever board is asked for.
        if (r.path.rfind("/v1/boards/", 0) == 0) {
            return ScriptedHttpServer::Json(
                200,
                R"({"board": "all-time", "rows": [{"place": 1, "name": "Ada", "score": 612, "date": "2027-01-02"}]})");
        }
        return ScriptedHttpServer::Json(404, R"({"error": "not_found"})");
    }
    size_t Runs() {
        std::lock_guard lock(mutex);
        return runs.size();
    }
    int PlayersMade() {
        std::lock_guard lock(mutex);
        return playersMade;
    }

    std::mutex mutex;
    std::vector<nlohmann::json> runs;
    int playersMade = 0;
    int tickets = 0;
};

class SignInWaiter : public Component {
public:
    void Done(bool success) { signedIn = success; }
    // Empty until the sign-in callback has come, which keeps "no answer yet" apart from "failed".
    std::optional<bool> signedIn;
};

/// The online services in a headless engine, on a clock the test moves: each frame is a tenth of a
/// second on it, whatever the real time.
struct Online {
    // The url must be one ServerAddress accepts, because the parse result is dereferenced
    // unchecked. The log is held by reference and has to outlive this object.
    Online(const std::filesystem::path& folder, const std::string& url, Log& log, HttpLimits limits = {}) {
        std::string error;
        OnlineSettings settings;
        settings.server = *ServerAddress::Parse(url, error);
        settings.build = "zintor-test";
        auto made =
            std::make_unique<OnlineGameServices>(folder / "services.json", folder, log, settings,
                                                 std::make_unique<WorkerHttpClient>(settings.server, limits));
        // The clock reads the member through this, so the object must stay where it was built. In
        // return a test can jump time by adding to now.
        made->SetClock([this] { return now; });
        // The engine takes ownership; services stays behind as a plain pointer, valid as long as
        // the world is.
        services = world.engine.AddSystem(std::move(made));
    }
    void SignIn() {
        services->Initialise({});
        // The owner has to exist before SignIn is called, since the result is delivered to its
        // Done method.
        world.Build([&] { owner = world.engine.CreateObject("owner")->AddComponent<SignInWaiter>(); });
        services->SignIn(true, owner, &SignInWaiter::Done);
    }
    /// Frames until condition holds (each given real time for the worker's answer), at most ~10 s; the
    /// longest frame is kept.
    bool Until(const std::function<bool()>& condition, int frames = 2000) {
        for (int i = 0; i < frames && !condition(); ++i) {
            auto start = std::chrono::steady_clock::now();
            world.Step();
            // Only the step is timed; the sleep below is left out, so a long value means the frame
            // itself was held up.
            longestFrame =
                std::max(longestFrame,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            now += 0.1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }

    TestWorld world;
    OnlineGameServices* services = nullptr;
    // Null until SignIn has run.
    SignInWaiter* owner = nullptr;
    double now = 1000;
    double longestFrame = 0;
};

// The score travels inside the JSON text of the second field; the tests find it again on the
// server as the run's "line" object.
FinishedRun ARun(int score) {
    return {"", R"({"run": 1, "score": )" + std::to_string(score) + "}",
            "{\"kind\":\"start\",\"version\":1,\"seed\":77}\n"};
}

/// A device's scratch folder and a scripted server answering as the real one does.
struct GoodSetting {
    explicit GoodSetting(const char* name) : folder(name) { log.SetQuiet(true); }
    ScratchFolder folder;
    GoodServer good;
    // Declared after good, which its handler uses, so it is built later and destroyed first.
    ScriptedHttpServer server{[this](const ScriptedHttpServer::Request& r) { return good.Answer(r); }};
    Log log;
};

} // namespace

TEST(OnlineGameServices, BadAnswersKeepThePlayGoingWarnOnceAndLoseNoRun) {
    struct Case {
        const char* name;
        // Sent in place of the good answer to the first posted run only.
        Reply bad;
        /// Seconds the client waits before it tries again, at least (a Retry-After).
        double waitsAtLeast = 0;
    };
    const Case cases[] = {
        {"garbage", {"HTTP/1.1 202 Accepted\r\nContent-Length: 9\r\nConnection: close\r\n\r\n<<html>>!"}},
        {"not HTTP at all", {"SSH-2.0-OpenSSH_9.2\r\n"}},
        {"a member of the wrong type", ScriptedHttpServer::Json(202, R"({"run": 5, "status": "queued"})")},
        {"500", ScriptedHttpServer::Json(500, R"({"error": "internal"})")},
        {"429 with Retry-After",
         ScriptedHttpServer::Json(429, R"({"error": "rate_limited"})", "Retry-After: 30\r\n"), 30},
        {"503 with Retry-After",
         ScriptedHttpServer::Json(503, R"({"error": "unavailable"})", "Retry-After: 12\r\n"), 12},
        {"a huge body",
         {"HTTP/1.1 202 Accepted\r\nConnection: close\r\n\r\n{\"run\": \"", 0, size_t(8) << 20}},
        {"a huge Content-Length", {"HTTP/1.1 202 Accepted\r\nContent-Length: 99999999999\r\n\r\n{"}},
        {"a very slow answer",
         {ScriptedHttpServer::Json(202, R"({"run": "r_9", "status": "queued", "ranked": true})").raw, 0.05}},
        {"a closed connection", {""}},
        {"a connection closed mid-answer", {"HTTP/1.1 202 Accepted\r\nContent-Length: 500\r\n\r\n{\"run\""}},
        {"a redirect elsewhere",
         {"HTTP/1.1 302 Found\r\nLocation: http://192.0.2.1/v1/runs\r\nContent-Length: 0\r\n\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder, server and log for each case, so no queued run, waiting time or warning
        // carries over into the next.
        ScratchFolder folder("online-bad");
        GoodServer good;
        std::atomic<int> runPosts{0};
        ScriptedHttpServer server([&](const ScriptedHttpServer::Request& r) {
            // The counter sits last in the condition, so only posted runs advance it. The first
            // gets the bad answer and never reaches good; the second is handled normally.
            if (r.method == "POST" && r.path == "/v1/runs" && runPosts++ == 0) {
                return c.bad;
            }
            return good.Answer(r);
        });
        Log log;
        log.SetQuiet(true);
        HttpLimits limits;
        limits.totalSeconds = 0.6;
        // 65536 bytes, far less than the 8 MiB asked for in the huge body case.
        limits.maxBodyBytes = 64 << 10;
        Online online(folder.path, server.Url(), log, limits);
        online.SignIn();
        // Lets the sign-in requests reach the server first, so that the failure seen below belongs
        // to the run.
        ASSERT_TRUE(online.Until([&] { return online.services->HasServerPlayer() && good.tickets >= 2; }));
        ASSERT_TRUE(online.services->QueueRun(ARun(12)));
        ASSERT_TRUE(online.Until([&] { return runPosts >= 1 && !online.services->Online(); }));
        // Taken from the test's clock, as are the waits measured against it.
        double failedAt = online.now;
        EXPECT_EQ(online.services->QueuedRuns(), 1u) << "kept until the server has it";
        ASSERT_TRUE(
            online.Until([&] { return good.Runs() == 1 && online.services->QueuedRuns() == 0; }, 4000));
        EXPECT_GE(online.now - failedAt, c.waitsAtLeast) << "the server's Retry-After is honoured";
        // With a Retry-After of 30 the run must arrive between 30 and 40 seconds after the
        // failure; with none, within 10.
        EXPECT_LT(online.now - failedAt, c.waitsAtLeast + 10);
        EXPECT_EQ(runPosts, 2) << "tried once more, then done";
        EXPECT_EQ(good.runs.front()["line"]["score"], 12);
        EXPECT_TRUE(online.services->Online());
        EXPECT_EQ(log.Warnings().size(), 1u) << (log.Warnings().empty() ? "" : log.Warnings().front());
        // A frame that waited for the answer would take the answer's whole time limit (0.6 s); a loaded
        // machine's disk and scheduler take less than half of it.
        EXPECT_LT(online.longestFrame, 0.3) << "no frame waits for the network";
    }
}

TEST(OnlineGameServices, CloudHighScoreMergesBothWaysAndANewBestIsSaved) {
    struct Case {
        int local, cloud, both;
    };
    // The first case takes the higher score from the cloud, the second sends the local one up, and
    // the third has nothing to move in either direction.
    for (Case c : {Case{100, 300, 300}, Case{500, 300, 500}, Case{0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.local) + " here, " + std::to_string(c.cloud) + " in the cloud");
        GoodSetting setting("online-merge");
        // The names bind to the members in the order they are declared, so reordering GoodSetting
        // changes what each name means here.
        auto& [folder, good, server, log] = setting;
        good.cloudHighScore = c.cloud;
        {
            // Writes the device's own score into the same services.json the online services open
            // next; the scope ends this object before they do.
            LocalGameServices before(folder.path / "services.json", log);
            before.WriteCloudHighScore(c.local);
            before.SaveCloudData();
        }
        Online online(folder.path, server.Url(), log);
        online.SignIn();
        ASSERT_TRUE(online.Until([&] {
            return online.services->ReadCloudHighScore() == c.both && good.cloudHighScore == c.both &&
                   good.tickets >= 2;
        }));
        // A fresh object reads the file again, so this checks the disk and not the running
        // services' memory.
        EXPECT_EQ(LocalGameServices(folder.path / "services.json", log).ReadCloudHighScore(), c.both)
            << "saved here too";
        online.services->WriteCloudHighScore(c.both + 7); // a new best at game over
        online.services->SaveCloudData();
        ASSERT_TRUE(online.Until([&] { return good.cloudHighScore == c.both + 7; }));
        EXPECT_TRUE(log.Warnings().empty());
    }
}

TEST(OnlineGameServices, OfflineRunsWaitOnDiskAcrossRestartsAndArriveOnceEach) {
    ScratchFolder folder("online-offline");
    Log log;
    log.SetQuiet(true);
    GoodServer good;
    // While this is set the server replies with nothing at all, as a dropped connection would.
    std::atomic<bool> down{true};
    ScriptedHttpServer server(
        [&](const ScriptedHttpServer::Request& r) { return down ? Reply{""} : good.Answer(r); });
    {
        Online online(folder.path, server.Url(), log);
        online.SignIn();
        ASSERT_TRUE(online.Until([&] { return online.owner->signedIn.has_value(); }));
        EXPECT_TRUE(*online.owner->signedIn) << "signing in never waits for the server";
        for (int run = 1; run <= 5; ++run) {
            EXPECT_FALSE(online.services->TakeTicket(false)) << "no ticket offline: the run goes without";
            ASSERT_TRUE(online.services->QueueRun(ARun(run)));
            // Twenty frames, or 2 seconds on the clock, between runs, so the outage lasts some 10
            // seconds and still may give only one warning.
            online.Until([] { return false; }, 20);
        }
        EXPECT_EQ(online.services->QueuedRuns(), 5u);
        EXPECT_EQ(log.Warnings().size(), 1u) << "one warning for the whole outage";
    } // the game quits; the runs stay in the data folder
    down = false;
    // The clock starts at 1000 again, behind the point the first session reached, yet the reported
    // wait must not come out negative.
    Online again(folder.path, server.Url(), log);
    again.SignIn();
    EXPECT_EQ(again.services->QueuedRuns(), 5u);
    ASSERT_TRUE(again.Until([&] { return again.services->QueuedRuns() == 0 && good.tickets >= 2; }, 6000));
    // Fifty more frames after the queue is empty, to give a run sent a second time the chance to
    // show up.
    again.Until([] { return false; }, 50);
    ASSERT_EQ(good.Runs(), 5u) << "each once";
    for (size_t i = 0; i < 5; ++i) {
        // Runs were queued with scores 1 to 5, so index 0 must hold 1 and index 4 must hold 5.
        EXPECT_EQ(good.runs[i]["line"]["score"], int(i) + 1) << "in the order they were played";
        EXPECT_TRUE(good.runs[i]["ticket"].is_null());
        EXPECT_EQ(good.runs[i]["build"], "zintor-test");
        EXPECT_GE(good.runs[i]["sentAfterEnd"].get<double>(), 0) << "how long it waited";
        EXPECT_FALSE(good.runs[i].contains("endedAt"));
    }
    // The first session never reached the server, and the second makes one player for all five
    // runs.
    EXPECT_EQ(good.PlayersMade(), 1);
}

TEST(OnlineGameServices, TheSecretStaysInAFileOnlyThePlayerReadsAndOutOfTheLog) {
    GoodSetting setting("online-secret");
    auto& [folder, good, server, log] = setting;
    {
        Online online(folder.path, server.Url(), log);
        online.SignIn();
        ASSERT_TRUE(online.Until([&] { return online.services->HasServerPlayer(); }));
        online.services->SignOut();
        EXPECT_FALSE(online.services->IsSignedIn());
    }
    struct stat info {};
    ASSERT_EQ(::stat((folder.path / "online.json").c_str(), &info), 0);
    // The mask keeps the nine permission bits; 0600 is read and write for the owner and nothing
    // for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (const std::string& line : log.Warnings()) {
        EXPECT_EQ(line.find(kSecret), std::string::npos);
    }
    Online again(folder.path, server.Url(), log);
    // Checked before signing in, so the player must have come from the file in the folder.
    EXPECT_TRUE(again.services->HasServerPlayer()) << "signing out keeps the player, for the next sign-in";
    again.SignIn();
    ASSERT_TRUE(again.Until([&] { return good.tickets >= 2; }));
    EXPECT_EQ(good.PlayersMade(), 1);
    // The credential is the player's id and the secret joined by a dot.
    std::string bearer = "Authorization: Bearer p_0123456789abcdef." + kSecret;
    EXPECT_NE(server.Seen().back().headers.find(bearer), std::string::npos);
}

TEST(OnlineGameServices, DeletingTheProfileOnTheServerKeepsTheDevicesRows) {
    ScratchFolder folder("online-delete");
    GoodServer good;
    std::atomic<bool> down{false};
    ScriptedHttpServer server(
        [&](const ScriptedHttpServer::Request& r) { return down ? Reply{""} : good.Answer(r); });
    Log log;
    log.SetQuiet(true);
    Online online(folder.path, server.Url(), log);
    online.SignIn();
    ASSERT_TRUE(online.Until([&] { return online.services->HasServerPlayer(); }));
    online.services->SubmitScore("highScore", 42);
    // Cut off before the run is queued, so the run cannot arrive and is still waiting when the
    // profile is deleted.
    down = true;
    online.services->QueueRun(ARun(42));
    std::optional<bool> deleted;
    online.Until([] { return false; }, 10);
    online.services->DeleteServerProfile([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(online.Until([&] { return deleted.has_value(); }));
    EXPECT_FALSE(*deleted) << "offline, nothing is deleted and the player is told so";
    down = false;
    // Without the reset the next wait would end at once on the earlier failure.
    deleted.reset();
    // Jumps 400 seconds in one go, where stepping would take 4000 frames, to get past any waiting
    // time the failed requests began.
    online.now += 400;
    online.services->DeleteServerProfile([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(online.Until([&] { return deleted.has_value(); }));
    EXPECT_TRUE(*deleted);
    // The last request seen is the DELETE itself, so nothing was sent after it up to this point.
    EXPECT_EQ(server.Seen().back().method, "DELETE");
    EXPECT_FALSE(online.services->HasServerPlayer());
    EXPECT_FALSE(online.services->IsSignedIn());
    EXPECT_EQ(online.services->QueuedRuns(), 0u) << "the waiting runs would make the player anew";
    // The row submitted on the device stays, though the player and the queue are gone.
    EXPECT_EQ(online.services->Leaderboard(), (std::vector<int64_t>{42}));
    EXPECT_EQ(good.Runs(), 0u);
}

TEST(OnlineGameServices, BoardsAreReadAndOfflineAtOnceWhenTheServerIsAway) {
    GoodSetting setting("online-board");
    auto& [folder, good, server, log] = setting;
    Online online(folder.path, server.Url(), log);
    // The outer optional says whether the callback has come, the inner one whether it brought a
    // board. Both are needed to tell "offline" from "still waiting".
    std::optional<std::optional<OnlineBoard>> answer;
    // SignIn was not called, so a board can be read without it.
    online.services->RequestBoard(OnlineBoardView::AllTime,
                                  [&](const std::optional<OnlineBoard>& b) { answer = b; });
    ASSERT_TRUE(online.Until([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->rows.at(0), (OnlineBoardRow{1, "Ada", 612, "2027-01-02"}));

    Online nowhere(folder.path, "http://127.0.0.1:1", log);
    answer.reset();
    nowhere.services->RequestBoard(OnlineBoardView::Today,
                                   [&](const std::optional<OnlineBoard>& b) { answer = b; });
    ASSERT_TRUE(nowhere.Until([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value()) << "offline";
}

TEST(OnlineGameServices, HostileAccountFilesNeverCrashAndAreNotWrittenOver) {
    ScratchFolder folder("online-hostile");
    Log log;
    log.SetQuiet(true);
    for (const auto& hostile : HostileFiles("servers")) {
        SCOPED_TRACE(hostile.name);
        // remove_all, because an earlier case may have planted a directory with something in it.
        // The set-aside copy goes too, so that each case finds the ".corrupt-1" name free.
        std::filesystem::remove_all(folder.path / "online.json");
        std::filesystem::remove_all(AsideOf(folder.path / "online.json"));
        hostile.plant(folder.path / "online.json");
        // Taken before the services open the folder, so it records the planted thing untouched.
        std::string planted = Snapshot(folder.path / "online.json");
        Online online(folder.path, "http://127.0.0.1:1", log);
        EXPECT_FALSE(online.services->HasServerPlayer());
        // Forces a save after the failed load, the moment at which a file that must be left alone
        // could be overwritten.
        online.services->SetListed(true); // a save
        if (hostile.expect == Expect::SetAside) {
            EXPECT_EQ(Snapshot(AsideOf(folder.path / "online.json")), planted);
        } else {
            EXPECT_EQ(Snapshot(folder.path / "online.json"), planted);
        }
    }
    const std::string url = "http://127.0.0.1:1";
    // URL and SECRET are placeholders filled in by the loop below.
    const char* members[] = {
        R"({"servers": {"URL": {"player": "p_1
X-Evil: 1", "secret": "SECRET"}}})",
        R"({"servers": {"URL": {"player": "p_1", "secret": "short"}}})",
        R"({"servers": {"URL": {"player": 5, "secret": [], "tickets": [{"ticket": "t_../../x", "seed": 1, "expires": "2099-01-01T00:00:00Z"}], "starts": ["t_/a"]}}})",
        R"({"servers": []})",
    };
    for (std::string json : members) {
        // The entry must be filed under the address the services use, or it would be passed over
        // as another server's.
        if (json.find("URL") != std::string::npos) {
            json.replace(json.find("URL"), 3, url);
        }
        if (json.find("SECRET") != std::string::npos) {
            // The search is case-sensitive, so it finds the capital placeholder and not the
            // "secret" key. A full-length secret keeps the secret from being the reason the entry
            // is refused.
            json.replace(json.find("SECRET"), 6, kSecret);
        }
        SCOPED_TRACE(json);
        WriteText(folder.path / "online.json", json);
        Online online(folder.path, url, log);
        EXPECT_FALSE(online.services->HasServerPlayer());
        EXPECT_FALSE(online.services->TakeTicket(false));
    }
}
