/*
 * Plays one forged run of each kind with a genuine run beside it, and checks the verdicts once all
 * of them have been judged. For each forgery the test takes and starts a ticket, records a run
 * from its seed, lets forge change what will be sent or how long it took, moves the server's clock
 * and submits. Forged runs are accepted into the queue like others, so nothing is known about them
 * until RunQueue. The run ids are kept in two lists until then and looked up afterwards.
 */
#include "server/ServerHarness.h"
#include "server/TestStores.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace zintor;
using namespace zintor::test;
using nlohmann::json;

namespace {

/// Every way a run can be forged that the server can catch: none of them reaches a board, while the
/// genuine runs played beside them all rank.
class ForgedRunsTest : public ::testing::TestWithParam<std::string> {
protected:
    // The skip returns from SetUp, so no server is built on a null store, and the test body does
    // not run.
    void SetUp() override {
        store = MakeStore(GetParam(), folder);
        if (!store) {
            GTEST_SKIP() << GetParam() << " is not available here";
        }
        server = std::make_unique<TestServer>(*store, server::ServerConfig{});
    }
    // Destroyed in reverse order: the server first, then the store it uses, then the folder.
    ScratchFolder folder{"forged"};
    std::unique_ptr<server::Storage> store;
    std::unique_ptr<TestServer> server;
};

TEST_P(ForgedRunsTest, NoForgedRunRanksAndNoGenuineRunIsRejected) {
    Http http(server->port);
    http.SignUp("Mallory");
    // forge is called after the submission and the real time have been made from the run. Only
    // changes to those two reach the server; changing run alone sends nothing different.
    struct Forgery {
        const char* what;
        /// Changes the run before it goes, and how long it took in real time (seconds).
        std::function<void(json& submission, RecordedRun& run, double& realSeconds)> forge;
        const char* status; // "rejected", or "verified" for a run that is kept but does not rank
        const char* reason; // or reasons, between spaces
    };
    const Forgery forgeries[] = {
        {"an edited score",
         [](json& s, RecordedRun&, double&) { s["line"]["score"] = s["line"]["score"].get<int>() + 50; },
         "rejected", "line_mismatch"},
        {"edited input",
         [](json& s, RecordedRun& run, double&) {
             // The recording's taps after the first few left out: the replay plays another run.
             std::string kept;
             std::istringstream in(run.record);
             std::string text;
             int taps = 0;
             while (std::getline(in, text)) {
                 bool tap = text.find("\"kind\":\"down\"") != std::string::npos ||
                            text.find("\"kind\":\"up\"") != std::string::npos;
                 // Lines that are not taps are all kept, so the frames stay complete. The count
                 // goes up only on tap lines, and the first six of them, downs and ups together,
                 // remain.
                 if (!tap || ++taps <= 6) {
                     kept += text + "\n";
                 }
             }
             // The submission carries its record as gzip in base64, so a changed recording has to
             // be packed the same way or it would be refused as a bad field before any judging.
             s["record"] = server::Base64::Encode(server::Gzip::Deflate(kept));
         },
         "rejected", "line_mismatch not_one_run"},
        {"another seed",
         [](json& s, RecordedRun& run, double&) {
             // This run is sound in itself, and its line and record agree. Only its seed is not
             // the one the ticket gave out.
             RecordedRun other = RecordRun(424242);
             run = other;
             s["line"] = other.line;
             s["record"] = server::Base64::Encode(server::Gzip::Deflate(other.record));
         },
         "rejected", "seed_mismatch"},
        {"another build id", [](json& s, RecordedRun&, double&) { s["build"] = "zintor-9.9.9"; }, "rejected",
         "unknown_build"},
        {"computed faster than real time",
         [](json&, RecordedRun& run, double& real) { real = run.frameSeconds / 4; }, "verified", "too_fast"},
        {"slow motion",
         [](json& s, RecordedRun& run, double& real) {
             // Played at half speed: the frames took twice their recorded length.
             real = run.frameSeconds * 2;
             (void)s;
         },
         "verified", "slow_motion"},
        {"input after the run's end",
         [](json& s, RecordedRun& run, double&) {
             std::string record = run.record;
             int frames = 0;
             for (size_t at = record.find("\"kind\":\"frame\""); at != std::string::npos;
                  at = record.find("\"kind\":\"frame\"", at + 1)) {
                 // Counting the frames lets the added ones carry on the numbering. The search goes
                 // on from one character past each match, or it would find the same one for ever.
                 ++frames;
             }
             // Thirty frames of a sixtieth of a second add half a second to the recording. After
             // 600 frames they would be numbered 601 to 630, and the tap that follows would fall
             // on frame 630. The score line is left as it was.
             for (int extra = 1; extra <= 30; ++extra) {
                 record +=
                     json({{"kind", "frame"}, {"frame", frames + extra}, {"dt", 1.0 / 60}}).dump() + "\n";
             }
             record += json({{"kind", "down"}, {"frame", frames + 30}, {"finger", 0}, {"x", 0.0}, {"y", 0.0}})
                           .dump() +
                       "\n";
             s["record"] = server::Base64::Encode(server::Gzip::Deflate(record));
         },
         "rejected", "input_after_end"},
    };
    // The pointers go to entries of the forgeries array, which stays in place until the test ends.
    std::vector<std::pair<const Forgery*, std::string>> forged;
    std::vector<std::string> genuine;
    for (const Forgery& forgery : forgeries) {
        SCOPED_TRACE(forgery.what);
        json ticket = http.Json("POST", "/v1/tickets", json::object()).body;
        http.Send("POST", "/v1/tickets/" + ticket["ticket"].get<std::string>() + "/start");
        RecordedRun run = RecordRun(ticket["seed"]);
        json submission = Submission(ticket["ticket"], run.record, run.line);
        double real = run.frameSeconds;
        forgery.forge(submission, run, real);
        // The time is the run's own length unless the forgery changed it: a quarter of it means a
        // 40 second run arrives after 10 seconds.
        server->Advance(real);
        Answer sent = http.Json("POST", "/v1/runs", submission);
        // Even a forged run gets 202, because the replay that exposes it happens later, in the
        // queue.
        ASSERT_EQ(sent.status, 202) << sent.body.dump();
        forged.emplace_back(&forgery, sent.body["run"]);
        // A genuine run beside each forged one.
        json fair = http.Json("POST", "/v1/tickets", json::object()).body;
        http.Send("POST", "/v1/tickets/" + fair["ticket"].get<std::string>() + "/start");
        RecordedRun played = RecordRun(fair["seed"], 12, "perfect");
        server->Advance(played.frameSeconds);
        genuine.push_back(
            http.Json("POST", "/v1/runs", Submission(fair["ticket"], played.record, played.line))
                .body["run"]);
        // A ticket is good for one run: the same run again changes nothing.
        Answer reused = http.Json("POST", "/v1/runs", submission);
        EXPECT_EQ(reused.status, 409);
    }
    server->RunQueue();
    int accepted = 0;
    for (const auto& [forgery, id] : forged) {
        SCOPED_TRACE(forgery->what);
        json status = http.Send("GET", "/v1/runs/" + id).body;
        EXPECT_EQ(status["status"], forgery->status) << status.dump();
        // A rejected run gives its cause under "reason", a verified one that does not rank under
        // "notRanked". If the key is missing the result is empty text.
        std::string reason = status.value(status["status"] == "rejected" ? "reason" : "notRanked", "");
        // Without this check a missing reason would pass the next one, since empty text is found
        // in any string.
        EXPECT_FALSE(reason.empty());
        // The run's reason is looked for inside the expected text, which lets an entry allow more
        // than one. Edited input may end as "line_mismatch" or as "not_one_run".
        EXPECT_NE(std::string(forgery->reason).find(reason), std::string::npos) << status.dump();
        accepted += status.value("ranked", false) ? 1 : 0;
    }
    EXPECT_EQ(accepted, 0);
    int rejected = 0;
    for (const std::string& id : genuine) {
        json status = http.Send("GET", "/v1/runs/" + id).body;
        EXPECT_EQ(status["ranked"], true) << status.dump();
        // Counts each genuine run that did not come out verified, whatever other status it has.
        rejected += status["status"] == "verified" ? 0 : 1;
    }
    EXPECT_EQ(rejected, 0);
    json board = http.Send("GET", "/v1/boards/all-time").body;
    // Seven genuine runs ranked, yet there is one row, because they are all the same player's.
    ASSERT_EQ(board["rows"].size(), 1u); // the player's best, from genuine runs only
}

// Runs the whole test once for each store kind, with the kind's name at the end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Stores, ForgedRunsTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

} // namespace
