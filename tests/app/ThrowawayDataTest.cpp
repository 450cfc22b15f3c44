// A bot or headless run never writes the player's own high score or leaderboard.
#include "harness/GameWorld.h"
#include "harness/RunGame.h"

#include <gtest/gtest.h>

using namespace zintor::test;

namespace {

TEST(ThrowawayData, BotAndHeadlessRunsKeepTheirScoresOutOfThePlayersFolder) {
    struct Case {
        const char* args;
        bool keptInPlayersFolder;
    };
    const Case cases[] = {
        {"--headless --autoplay human --bot-spread 300 --runs 1", false},
        {"--headless --frames 30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ScratchFolder home;
        std::string env = "XDG_DATA_HOME=" + (home.path / "data").string() +
                          " XDG_CONFIG_HOME=" + (home.path / "config").string() +
                          " XDG_STATE_HOME=" + (home.path / "state").string();
        GameRun run = RunGame(c.args, env);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(std::filesystem::exists(home.path / "data" / "zintor" / "services.json"),
                  c.keptInPlayersFolder)
            << run.output;
    }
    // With a folder of its own, a bot run keeps its scores there.
    ScratchFolder own;
    GameRun run =
        RunGame("--headless --autoplay human --bot-spread 300 --runs 1 --data-dir " + own.path.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(own.path / "services.json"));
}

} // namespace
