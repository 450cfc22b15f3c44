#include "server/RunVerifier.h"

#include <gtest/gtest.h>

using namespace zintor::server;

namespace {

/// The ranking rules at their edges, for a run whose replay matched: a 100 s run, started at 0.
TEST(RankingRules, ARunRanksOnlyWhenItsTimeAndFramesAreAPlayersOwn) {
    ServerConfig config; // tolerance 1 s + 2 % (3 s for 100 s), window 60 s, frames 1/250 to 1/4 s
    RunVerifier verifier(config, "/nonexistent");
    struct Case {
        const char* what;
        bool ticket;
        int64_t startedMs;
        double submittedAfter; // seconds after the start call
        double sentAfterEnd;
        double shortest, longest;
        int64_t perfects, segments;
        const char* notRanked;
    };
    const Case cases[] = {
        {"played in real time", true, 1000, 100, 0, 1.0 / 60, 1.0 / 30, 10, 20, ""},
        {"within the tolerance, early", true, 1000, 97.5, 0, 1.0 / 60, 1.0 / 60, 10, 20, ""},
        {"within the tolerance, late", true, 1000, 102.5, 0, 1.0 / 60, 1.0 / 60, 10, 20, ""},
        {"sent 50 s after its end", true, 1000, 150, 50, 1.0 / 60, 1.0 / 60, 10, 20, ""},
        {"no ticket", false, 1000, 100, 0, 1.0 / 60, 1.0 / 60, 10, 20, "no_ticket"},
        {"start not seen", true, 0, 100, 0, 1.0 / 60, 1.0 / 60, 10, 20, "start_not_seen"},
        {"sent after the window", true, 1000, 161, 61, 1.0 / 60, 1.0 / 60, 10, 20, "late"},
        {"computed faster", true, 1000, 96, 0, 1.0 / 60, 1.0 / 60, 10, 20, "too_fast"},
        {"a wait claimed that never was", true, 1000, 100, 30, 1.0 / 60, 1.0 / 60, 10, 20, "too_fast"},
        {"slow motion", true, 1000, 104, 0, 1.0 / 60, 1.0 / 60, 10, 20, "slow_motion"},
        {"a frame too short", true, 1000, 100, 0, 1.0 / 300, 1.0 / 60, 10, 20, "frame_length"},
        {"a frame too long", true, 1000, 100, 0, 1.0 / 60, 0.3, 10, 20, "frame_length"},
        {"100 PERFECT of 100", true, 1000, 100, 0, 1.0 / 60, 1.0 / 60, 100, 100, "held_for_review"},
        {"100 PERFECT of 150", true, 1000, 100, 0, 1.0 / 60, 1.0 / 60, 100, 150, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunRow run;
        run.ticket = c.ticket ? "t_x" : "";
        run.startedMs = c.startedMs;
        run.submittedMs = c.startedMs + int64_t(c.submittedAfter * 1000);
        run.sentAfterEnd = c.sentAfterEnd;
        RunRecord record;
        record.frameSeconds = 100;
        record.shortestFrame = c.shortest;
        record.longestFrame = c.longest;
        bool flagged = false;
        EXPECT_EQ(verifier.RankingRule(run, record, c.perfects, c.segments, flagged), c.notRanked);
        EXPECT_EQ(flagged, std::string(c.notRanked) == "held_for_review");
    }
}

} // namespace
