/*
 * Sends HTTP requests to an API server in this process and checks the answers, once for each store
 * kind. SetUp makes the store, each test starts the server through Serve with the limits it needs,
 * and Http clients then act as players by the auth they carry. A ranked run takes a fixed path:
 * ticket, start, the clock moved on by the run's length, submission, then judging. Submitted runs
 * stay queued until the test calls RunQueue, which gives back how many it judged. Time is the
 * server's own clock, moved by Advance, so timing rules and rate limits are tested without
 * waiting.
 */
#include "server/ServerHarness.h"
#include "server/TestStores.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;
using nlohmann::json;

namespace {

/// The API over one store kind, a server in this process; runs are judged by RunQueue.
class ApiTest : public ::testing::TestWithParam<std::string> {
protected:
    // A skip in SetUp also keeps the test body from running, so no test sees a null store. The
    // server is not started here because tests differ in their config.
    void SetUp() override {
        store = MakeStore(GetParam(), folder);
        if (!store) {
            GTEST_SKIP() << GetParam() << " is not available here";
        }
    }
    // Call this before anything that uses server, which is null until then. The server works on
    // the fixture's store, so a test can look into the store directly beside the API.
    void Serve(server::ServerConfig config = {}) {
        server = std::make_unique<TestServer>(*store, std::move(config));
    }

    /// A ticket for the signed-in player, its start seen now.
    json StartedTicket(Http& http, bool daily = false) {
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        // What comes back is the ticket's own answer, with its id and seed, not the answer to the
        // start.
        Answer ticket = http.Json("POST", "/v1/tickets", {{"daily", daily}});
        EXPECT_EQ(ticket.status, 201) << ticket.body.dump();
        Answer started =
            http.Send("POST", "/v1/tickets/" + ticket.body["ticket"].get<std::string>() + "/start");
        EXPECT_EQ(started.status, 202) << started.body.dump();
        return ticket.body;
    }
    /// Plays a run on the ticket as it would be played in real time: the server's clock moves on by the
    /// run's frames before it is submitted.
    Answer PlayAndSubmit(Http& http, const json& ticket, RecordedRun* played = nullptr) {
        // The run is recorded from the ticket's seed, since a run on another seed is rejected. The
        // clock moves after the start and before the submission, so the time the server sees
        // between them is the run's length; far less or far more would keep it from ranking.
        RecordedRun run = RecordRun(ticket["seed"].get<uint64_t>());
        server->Advance(run.frameSeconds);
        if (played) {
            *played = run;
        }
        return http.Json("POST", "/v1/runs", Submission(ticket["ticket"], run.record, run.line));
    }
    // Needs an accepted submission, as the run's id is read from its body. Ask with the client
    // that sent the run: another player gets not_found.
    json Status(Http& http, const Answer& submitted) {
        return http.Send("GET", "/v1/runs/" + submitted.body["run"].get<std::string>()).body;
    }

    // Members are destroyed from last to first: the server goes before the store it uses, and the
    // store before the folder its files may lie in.
    ScratchFolder folder{"api"};
    std::unique_ptr<server::Storage> store;
    std::unique_ptr<TestServer> server;
};

TEST_P(ApiTest, HostileRequestsAreAnsweredWithJsonErrorsAndChangeNothing) {
    Serve();
    Http signedIn(server->port);
    json player = signedIn.SignUp();
    // The player's real id with a secret of the right length, so the token has the proper shape
    // and only the secret is wrong. The case "a malformed secret" covers the shape.
    std::string wrongSecret = player["player"].get<std::string>() + "." + std::string(64, '0');
    // This is valid JSON, 100 arrays deep, yet it must be answered like text that does not parse.
    std::string deep = std::string(100, '[') + std::string(100, ']');
    // One byte over the cap, the smallest body that has to be refused.
    std::string huge(server::ApiServer::kMaxBody + 1, 'x');
    struct Case {
        const char* what;
        std::string method, path, body, type, auth;
        int status;
        const char* error;
    };
    // Cases about runs, tickets and high scores carry a valid sign-in, so the error they get is
    // about the request itself and not a 401.
    const std::string me = signedIn.auth;
    // An empty auth means the request goes out unsigned. The board cases do so and still expect
    // 400, so boards check their query without asking for a player. In the last case 4294967296 is
    // 2 to the power of 32; cut to 32 bits it would become 0 and pass for a valid score.
    const Case cases[] = {
        {"not JSON", "POST", "/v1/players", "{name", "application/json", "", 400, "bad_json"},
        {"not an object", "POST", "/v1/players", "[1]", "application/json", "", 400, "bad_json"},
        {"nested deep", "POST", "/v1/players", deep, "application/json", "", 400, "bad_json"},
        {"a name of the wrong kind", "POST", "/v1/players", R"({"name":5})", "application/json", "", 400,
         "bad_field"},
        {"a name with nothing left", "POST", "/v1/players", "{\"name\":\"\\u0001  \"}", "application/json",
         "", 400, "bad_name"},
        {"not JSON's type", "POST", "/v1/players", R"({"name":"a"})", "text/plain", "", 415,
         "bad_content_type"},
        {"no secret", "GET", "/v1/players/me", "", "", "", 401, "unauthorized"},
        {"a malformed secret", "GET", "/v1/players/me", "", "", "p_x.y", 401, "unauthorized"},
        {"a wrong secret", "GET", "/v1/players/me", "", "", wrongSecret, 401, "unauthorized"},
        {"no such path", "GET", "/v1/nothing", "", "", "", 404, "not_found"},
        {"another method", "DELETE", "/v1/day", "", "", "", 405, "method_not_allowed"},
        {"a body over the cap", "POST", "/v1/runs", huge, "application/json", me, 413, "too_large"},
        {"a record that is not base64", "POST", "/v1/runs",
         R"({"build":"b","line":{"score":1},"record":"@@@@"})", "application/json", me, 400, "bad_field"},
        {"a record that is not gzip", "POST", "/v1/runs",
         R"({"build":"b","line":{"score":1},"record":"AAAA"})", "application/json", me, 400, "bad_field"},
        {"no build", "POST", "/v1/runs", R"({"line":{"score":1},"record":"H4sI"})", "application/json", me,
         400, "bad_field"},
        {"a line without a score", "POST", "/v1/runs", R"({"build":"b","line":{},"record":"H4sI"})",
         "application/json", me, 400, "bad_field"},
        {"no such ticket", "POST", "/v1/tickets/t_nothing/start", "", "", me, 404, "not_found"},
        {"no such run", "GET", "/v1/runs/r_" + std::string(32, '0'), "", "", me, 404, "not_found"},
        {"a limit of 0", "GET", "/v1/boards/all-time?limit=0", "", "", "", 400, "bad_field"},
        {"a limit that is not a number", "GET", "/v1/boards/all-time?limit=ab", "", "", "", 400, "bad_field"},
        {"a day long gone", "GET", "/v1/boards/today?date=2020-01-01", "", "", "", 400, "bad_field"},
        {"a day that is no date", "GET", "/v1/boards/today?date=2027-02-30", "", "", "", 400, "bad_field"},
        {"a high score below 0", "PUT", "/v1/players/me/high-score", R"({"highScore":-1})",
         "application/json", me, 400, "bad_field"},
        {"a high score past 32 bits", "PUT", "/v1/players/me/high-score", R"({"highScore":4294967296})",
         "application/json", me, 400, "bad_field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new client for each case, so no sign-in carries over from the one before.
        Http http(server->port);
        http.auth = c.auth;
        Answer answer = http.Send(c.method, c.path, c.body, c.type);
        EXPECT_EQ(answer.status, c.status) << answer.body.dump();
        // This has to stop the test, because value() below throws on JSON that is not an object.
        ASSERT_TRUE(answer.body.is_object());
        EXPECT_EQ(answer.body.value("error", ""), c.error);
        EXPECT_TRUE(answer.body["message"].is_string());
    }
    Http packed(server->port);
    // The body is plain and would be a valid sign-up; the Content-Encoding header alone gets it
    // refused.
    Answer refused = packed.Send("POST", "/v1/players", R"({"name":"a"})", "application/json",
                                 {{"Content-Encoding", "gzip"}});
    EXPECT_EQ(refused.status, 415);
    // Nothing of it reached the store: the one player is still the only one, and still signed in.
    EXPECT_EQ(signedIn.Send("GET", "/v1/players/me").status, 200);
    // Asked of the store itself, so a run that was queued despite an error answer would show.
    EXPECT_EQ(store->QueuedRuns(), 0);
}

TEST_P(ApiTest, APlayerIsMadeChangedAndDeletedWithEverythingOfIts) {
    Serve();
    Http http(server->port);
    // The quote and the SQL must come back as ordinary text, while the outer spaces and the
    // control character are taken off the name.
    json made = http.SignUp("  Bo'); DROP TABLE runs;--\x07 ", false);
    EXPECT_EQ(made["name"], "Bo'); DROP TABLE runs;--");
    EXPECT_EQ(made["secret"].get<std::string>().size(), 64u);
    EXPECT_EQ(http.Send("GET", "/v1/players/me").body["name"], made["name"]);
    Answer changed = http.Json("PUT", "/v1/players/me", {{"name", "Bob"}, {"listed", true}});
    EXPECT_EQ(changed.body["name"], "Bob");
    EXPECT_EQ(changed.body["listed"], true);
    // The cloud high score: the client's value waits as pending until a verified run reaches it.
    EXPECT_EQ(http.Json("PUT", "/v1/players/me/high-score", {{"highScore", 230}}).body,
              json({{"highScore", 0}, {"pending", 230}}));
    // A lower value does not replace a higher pending one: 100 sent after 230 leaves 230.
    EXPECT_EQ(http.Json("PUT", "/v1/players/me/high-score", {{"highScore", 100}}).body["pending"], 230);
    json ticket = StartedTicket(http);
    Answer run = PlayAndSubmit(http, ticket);
    ASSERT_EQ(run.status, 202);
    // Until this the run is only queued, so the score read next would not be there yet.
    EXPECT_EQ(server->RunQueue(), 1);
    int64_t score = Status(http, run)["score"];
    json high = http.Send("GET", "/v1/players/me/high-score").body;
    // The high score goes from 0 to what the run was judged to be worth, not to the 230 the client
    // claimed.
    EXPECT_EQ(high["highScore"], score);
    // The row seen here gives the 0 rows after the deletion their meaning.
    EXPECT_EQ(http.Send("GET", "/v1/boards/all-time").body["rows"].size(), 1u);
    EXPECT_EQ(http.Send("DELETE", "/v1/players/me").body, json({{"deleted", true}}));
    EXPECT_EQ(http.Send("GET", "/v1/players/me").status, 401);
    EXPECT_EQ(http.Send("GET", "/v1/boards/all-time").body["rows"].size(), 0u);
    // The store is asked directly, because the API would answer this deleted player with 401
    // whether or not the run was still there.
    EXPECT_FALSE(store->FindRun(run.body["run"].get<std::string>()));
}

TEST_P(ApiTest, AGenuineRunIsVerifiedRankedAndOnEveryBoardItBelongsTo) {
    Serve();
    Http ada(server->port);
    ada.SignUp("Ada", true);
    Http hidden(server->port);
    hidden.SignUp("Unlisted", false);
    Answer first = PlayAndSubmit(ada, StartedTicket(ada));
    ASSERT_EQ(first.status, 202) << first.body.dump();
    EXPECT_EQ(first.body["status"], "queued");
    EXPECT_EQ(first.body["ranked"], true);
    EXPECT_EQ(Status(ada, first)["status"], "queued");
    // The second argument asks for a daily ticket, which puts this run on the day-seed board as
    // well. Its player is unlisted, so the row there has no name.
    Answer second = PlayAndSubmit(hidden, StartedTicket(hidden, true));
    ASSERT_EQ(second.status, 202);
    EXPECT_EQ(server->RunQueue(), 2);
    json status = Status(ada, first);
    EXPECT_EQ(status["status"], "verified") << status.dump();
    EXPECT_EQ(status["ranked"], true) << status.dump();
    EXPECT_TRUE(status["place"].contains("today"));
    json rows = ada.Send("GET", "/v1/boards/all-time").body["rows"];
    ASSERT_EQ(rows.size(), 2u);
    // The two runs come from different seeds, so which player leads is not known. Each row may be
    // either one, and the check after the loop asks only that the scores do not rise.
    for (const json& row : rows) {
        EXPECT_TRUE(row["name"] == "Ada" || row["name"].is_null()) << row.dump();
    }
    EXPECT_GE(rows[0]["score"].get<int64_t>(), rows[1]["score"].get<int64_t>());
    EXPECT_EQ(ada.Send("GET", "/v1/boards/today").body["rows"].size(), 2u);
    json daySeed = ada.Send("GET", "/v1/boards/day-seed").body;
    // Ada's ticket was not a daily one, so her run is missing from this board although it counts
    // for today.
    ASSERT_EQ(daySeed["rows"].size(), 1u) << daySeed.dump();
    EXPECT_TRUE(daySeed["rows"][0]["name"].is_null());
    EXPECT_EQ(daySeed["seed"], ada.Send("GET", "/v1/day").body["seed"]);
    // With a limit of 1 Ada's row may be cut from the list if she came second. "me" and "around"
    // have to be there wherever she stands.
    json mine = ada.Send("GET", "/v1/boards/all-time?limit=1").body;
    EXPECT_EQ(mine["me"]["name"], "Ada");
    EXPECT_FALSE(mine["around"].empty());
    // A ticket takes one submission; the second says which run it was.
    Answer again = ada.Json("POST", "/v1/runs",
                            Submission(server->storage.FindRun(first.body["run"].get<std::string>())->ticket,
                                       "x", {{"score", 1}}));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body["run"], first.body["run"]);
    // Another player cannot read the run.
    EXPECT_EQ(Status(hidden, first).value("error", ""), "not_found");
}

TEST_P(ApiTest, ARunWithoutATicketOrItsStartOrSentLateIsThePlayersOwnButNotRanked) {
    Serve();
    Http http(server->port);
    http.SignUp();
    // The seed is the client's own choice, as there is no ticket to give one. The empty ticket is
    // accepted, and the answer already says the run will not rank.
    RecordedRun offline = RecordRun(99);
    Answer noTicket = http.Json("POST", "/v1/runs", Submission("", offline.record, offline.line));
    ASSERT_EQ(noTicket.status, 202);
    EXPECT_EQ(noTicket.body["ranked"], false);
    Answer ticket = http.Json("POST", "/v1/tickets", json::object());
    RecordedRun unstarted = RecordRun(ticket.body["seed"]);
    // The clock still moves by the run's length, so the start that was never sent is the only
    // thing wrong with this run.
    server->Advance(unstarted.frameSeconds);
    Answer noStart =
        http.Json("POST", "/v1/runs", Submission(ticket.body["ticket"], unstarted.record, unstarted.line));
    json started = StartedTicket(http);
    RecordedRun lateRun = RecordRun(started["seed"]);
    // The 90 seconds beyond the run's length are owned up to in sentAfterEnd, so the time on the
    // clock is accounted for. The run then counts as late and not as played in slow motion.
    server->Advance(lateRun.frameSeconds + 90);
    json body = Submission(started["ticket"], lateRun.record, lateRun.line);
    body["sentAfterEnd"] = 90;
    Answer late = http.Json("POST", "/v1/runs", body);
    // All three are judged although none can rank; without that they could not raise the high
    // score checked below.
    EXPECT_EQ(server->RunQueue(), 3);
    EXPECT_EQ(Status(http, noTicket)["notRanked"], "no_ticket");
    EXPECT_EQ(Status(http, noStart)["notRanked"], "start_not_seen");
    EXPECT_EQ(Status(http, late)["notRanked"], "late");
    EXPECT_EQ(http.Send("GET", "/v1/boards/all-time").body["rows"].size(), 0u);
    // They still raise the player's own high score.
    EXPECT_GT(http.Send("GET", "/v1/players/me/high-score").body["highScore"].get<int64_t>(), 0);
}

TEST_P(ApiTest, ARunWhoseJudgingIsBeyondAHumansIsHeldForAnOperator) {
    server::ServerConfig config;
    // Both limits are set low enough for the bot to pass them. In ForgedRunsTest runs by the same
    // bot rank under the default config, so these two values are what holds this one.
    config.superhumanPerfects = 3; // the perfect bot: most of its placements are PERFECT
    config.superhumanPerfectShare = 0.3;
    Serve(config);
    Http http(server->port);
    http.SignUp();
    json ticket = StartedTicket(http);
    RecordedRun run = RecordRun(ticket["seed"], 12, "perfect");
    server->Advance(run.frameSeconds);
    Answer sent = http.Json("POST", "/v1/runs", Submission(ticket["ticket"], run.record, run.line));
    server->RunQueue();
    json status = Status(http, sent);
    // Holding a run does not change its verdict: it stays verified and is only kept off the
    // boards.
    EXPECT_EQ(status["status"], "verified");
    EXPECT_EQ(status["notRanked"], "held_for_review");
    EXPECT_EQ(http.Send("GET", "/v1/boards/all-time").body["rows"].size(), 0u);
}

TEST_P(ApiTest, RateLimitsAnswer429WithRetryAfter) {
    server::ServerConfig config;
    // Three separate limits, each small enough to reach in a few requests: sign-ups from one
    // address, requests by one player, and tickets a player holds unused.
    config.newPlayersPerAddressPerHour = 2;
    config.requestsPerPlayerPerMinute = 5;
    config.openTicketsPerPlayer = 2;
    Serve(config);
    Http http(server->port);
    http.SignUp("one");
    Http second(server->port);
    second.SignUp("two");
    // A new client without a sign-in is still refused, because the two sign-ups before it came
    // from the same address.
    Answer third = Http(server->port).Json("POST", "/v1/players", {{"name", "three"}});
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.body["error"], "rate_limited");
    // A missing header is read as "0", which fails the check instead of reading past the end of
    // the headers.
    EXPECT_GE(std::stoi(third.headers.count("Retry-After") ? third.headers.find("Retry-After")->second : "0"),
              1);
    EXPECT_EQ(http.Json("POST", "/v1/tickets", json::object()).status, 201);
    EXPECT_EQ(http.Json("POST", "/v1/tickets", json::object()).status, 201);
    EXPECT_EQ(http.Json("POST", "/v1/tickets", json::object()).status, 429); // two unused tickets held
    EXPECT_EQ(http.Send("GET", "/v1/players/me").status, 200);
    EXPECT_EQ(http.Send("GET", "/v1/players/me").status, 200);
    // This is the player's sixth request of the minute. Three ticket requests, the refused one
    // included, and two reads have used up the 5 allowed.
    Answer limited = http.Send("GET", "/v1/players/me");
    EXPECT_EQ(limited.status, 429);
    EXPECT_TRUE(limited.headers.count("Retry-After"));
    server->Advance(60); // a minute later the bucket is full again
    EXPECT_EQ(http.Send("GET", "/v1/players/me").status, 200);
}

// Each test runs once for each name, which is also what MakeStore gets. The name ends the test's
// own name too, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ApiTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

} // namespace
