// The boards kept in memory: what this process changes shows at once, what another process changes
// shows once the copy is old, and what lies past the kept rows is read from the database.
#include "server/BoardCache.h"
#include "harness/ScratchFolder.h"
#include "server/SqliteStorage.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zintor;
using namespace zintor::server;

namespace {

/// A player with one ranked run of this score, recorded through the store's own verifier path.
void RankedRun(Storage& store, const std::string& player, int64_t score) {
    // The player is added only once, so a player can be given several runs.
    if (!store.FindPlayer(player)) {
        store.AddPlayer({player, "name " + player, true, std::string(32, 'h'), 1, 0, 0});
    }
    RunRow run;
    // The id joins player and score, as in "r_p_a10", so giving one player the same score twice
    // would repeat an id.
    run.id = "r_" + player + std::to_string(score);
    run.player = player;
    run.build = "b";
    run.line = "{}";
    run.record = "x";
    run.submittedMs = 1000 + score;
    run.day = "2027-01-05";
    std::string existing;
    ASSERT_EQ(store.AddRun(run, existing), SubmitResult::Stored);
    // The job taken is this run's own only if nothing else is queued. Each call finishes what it
    // adds, which keeps that true for the next.
    std::unique_ptr<RunJob> job = store.NextJob();
    ASSERT_TRUE(job);
    job->Finish({RunStatus::Verified, "", "", false, score});
}

std::vector<int64_t> Scores(const std::vector<BoardRow>& rows) {
    std::vector<int64_t> scores;
    for (const BoardRow& row : rows) {
        scores.push_back(row.score);
    }
    return scores;
}

TEST(BoardCacheRead, ThisProcessesChangesShowAtOnceAndOthersOnceTheCopyIsOld) {
    test::ScratchFolder folder("board-cache");
    SqliteStorage here(folder.path / "db.sqlite3");
    here.Migrate();
    // A second connection to the same file stands for another process: its changes do not move
    // here's BoardChanges.
    SqliteStorage elsewhere(folder.path / "db.sqlite3");
    const auto maxAge = std::chrono::milliseconds(400);
    BoardCache cache(here, maxAge);
    RankedRun(here, "p_a", 10);
    // This first read fills the copy that the next two changes have to make out of date.
    EXPECT_EQ(Scores(cache.Rows(BoardKind::AllTime, "", 10, 0)), std::vector<int64_t>({10}));

    RankedRun(here, "p_b", 20);
    EXPECT_EQ(Scores(cache.Rows(BoardKind::AllTime, "", 10, 0)), std::vector<int64_t>({20, 10}));
    here.DeletePlayer("p_b");
    EXPECT_EQ(Scores(cache.Rows(BoardKind::AllTime, "", 10, 0)), std::vector<int64_t>({10}));

    auto read = std::chrono::steady_clock::now();
    RankedRun(elsewhere, "p_c", 30);
    std::vector<int64_t> seen = Scores(cache.Rows(BoardKind::AllTime, "", 10, 0));
    // On a slow machine the write alone can outlast the copy's age, and then the new row may
    // rightly show. The old rows are therefore asked for only while less than 400 ms have passed.
    if (std::chrono::steady_clock::now() - read < maxAge) {
        EXPECT_EQ(seen, std::vector<int64_t>({10})) << "a copy younger than its age is served from memory";
    }
    // The 50 ms on top make sure the copy is past its age when it is next read.
    std::this_thread::sleep_for(maxAge + std::chrono::milliseconds(50));
    EXPECT_EQ(Scores(cache.Rows(BoardKind::AllTime, "", 10, 0)), std::vector<int64_t>({30, 10}));
    // Places count from 1, so the best score has place 1.
    EXPECT_EQ(cache.PlayerRow(BoardKind::AllTime, "", "p_c")->place, 1);
    EXPECT_FALSE(cache.PlayerRow(BoardKind::AllTime, "", "p_b"));
    EXPECT_EQ(Scores(cache.Rows(BoardKind::Day, "2027-01-05", 10, 0)), std::vector<int64_t>({30, 10}));
    EXPECT_TRUE(cache.Rows(BoardKind::Day, "2027-01-04", 10, 0).empty());
}

TEST(BoardCacheRead, RowsPastTheKeptOnesAreReadFromTheDatabase) {
    test::ScratchFolder folder("board-cache-depth");
    SqliteStorage store(folder.path / "db.sqlite3");
    store.Migrate();
    for (int64_t score : {50, 40, 30, 20}) {
        RankedRun(store, "p_" + std::to_string(score), score);
    }
    // With an age of 0 no copy stays fresh, and with a minute one lasts through the whole loop
    // body. The answers must be the same either way.
    for (int maxAgeMs : {0, 60000}) {
        // The last argument keeps only the first 2 of the 4 rows in memory.
        BoardCache cache(store, std::chrono::milliseconds(maxAgeMs), 2);
        EXPECT_EQ(Scores(cache.Rows(BoardKind::AllTime, "", 2, 0)), std::vector<int64_t>({50, 40}));
        // Three rows after skipping one are places 2 to 4, but only places 1 and 2 are kept. The
        // answer has to be complete, not cut short after 40.
        EXPECT_EQ(Scores(cache.Rows(BoardKind::AllTime, "", 3, 1)), std::vector<int64_t>({40, 30, 20}));
        EXPECT_TRUE(cache.Rows(BoardKind::AllTime, "", 3, 10).empty());
        // Place 4 lies outside the kept rows and place 2, asked for below, inside them; both must
        // be found with their true places.
        std::optional<BoardRow> last = cache.PlayerRow(BoardKind::AllTime, "", "p_20");
        ASSERT_TRUE(last) << maxAgeMs;
        EXPECT_EQ(last->place, 4);
        EXPECT_EQ(cache.PlayerRow(BoardKind::AllTime, "", "p_40")->place, 2);
        EXPECT_FALSE(cache.PlayerRow(BoardKind::AllTime, "", "p_nobody"));
    }
}

} // namespace
