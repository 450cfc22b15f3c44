#include "platform/services/LocalGameServices.h"
#include "harness/TestWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace zintor;
using namespace zintor::test;

namespace {

std::filesystem::path FreshFile(const char* name) {
    auto folder = std::filesystem::temp_directory_path() / ("zintor-services-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto file = folder / name;
    std::filesystem::remove(file);
    return file;
}

TEST(LocalGameServices, HighScoreNeverGoesDownWhenTwoDevicesMeet) {
    Log log;
    auto file = FreshFile("two-devices.json");
    LocalGameServices phone(file, log), tablet(file, log);
    phone.WriteCloudHighScore(40);
    phone.SaveCloudData();
    tablet.WriteCloudHighScore(25); // the tablet never saw 40
    tablet.SaveCloudData();
    EXPECT_EQ(tablet.ReadCloudHighScore(), 40);
    EXPECT_EQ(LocalGameServices(file, log).ReadCloudHighScore(), 40);
    EXPECT_EQ(LocalGameServices(FreshFile("never.json"), log).ReadCloudHighScore(), 0);
}

TEST(LocalGameServices, LeaderboardKeepsSubmittedScoresBestFirstAcrossRestarts) {
    Log log;
    log.SetQuiet(true);
    auto file = FreshFile("board.json");
    {
        LocalGameServices services(file, log);
        for (int64_t score : {12, 40, 7, 40}) {
            services.SubmitScore("highScore", score);
        }
        services.SubmitScore("other", 99);
        EXPECT_FALSE(log.Warnings().empty()) << "an unknown leaderboard is refused";
    }
    EXPECT_EQ(LocalGameServices(file, log).Leaderboard(), (std::vector<int64_t>{40, 40, 12, 7}));
}

struct Player : Component {
    explicit Player(std::vector<std::string>& heard) : heard(heard) {}
    std::vector<std::string>& heard; // outside the component, so a call after destruction would show
    void Initialised() { heard.push_back("initialised"); }
    void SignedIn(bool ok) { heard.push_back(ok ? "signed in" : "not signed in"); }
};

TEST(LocalGameServices, EventsAnswerInALaterFrameAndSkipDestroyedListeners) {
    std::vector<std::string> heard, heardByGone;
    TestWorld world;
    Log log;
    auto* services =
        world.engine.AddSystem(std::make_unique<LocalGameServices>(FreshFile("events.json"), log));
    Player *player = nullptr, *gone = nullptr;
    world.Build([&] {
        player = world.engine.CreateObject("Player")->AddComponent<Player>(heard);
        gone = world.engine.CreateObject("Gone")->AddComponent<Player>(heardByGone);
    });
    services->SubscribeInitialised(player, &Player::Initialised);
    services->SubscribeInitialised(player, &Player::Initialised);
    services->SubscribeInitialised(gone, &Player::Initialised);
    world.engine.Destroy(&gone->GetObject());
    world.Step();
    services->Initialise({});
    EXPECT_TRUE(heard.empty());
    world.Step(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"initialised"})) << "once, however often subscribed";
    EXPECT_TRUE(heardByGone.empty()) << "a destroyed listener is skipped";
    EXPECT_TRUE(services->IsSignedIn());

    services->SignOut();
    EXPECT_FALSE(services->IsSignedIn());
    services->SignIn(false, player, &Player::SignedIn);
    world.Step();
    EXPECT_EQ(heard.back(), "signed in");
    EXPECT_TRUE(services->IsSignedIn());
}

} // namespace
