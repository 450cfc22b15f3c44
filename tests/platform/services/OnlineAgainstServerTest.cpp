// The online services against a real zintor-server on loopback (SQLite in a scratch folder): no stand-in
// for the server here.
#include "GameConfig.h"
#include "harness/GameProcess.h"
#include "harness/RunGame.h"
#include "harness/ScratchFolder.h"
#include "harness/TestWorld.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/ScriptedDialogs.h"
#include "platform/services/WorkerHttpClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rules/GameEvents.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#ifdef ZINTOR_SERVER_BINARY
#include "server/ServerProcess.h"
#endif

using namespace zintor;
using namespace zintor::test;

#ifdef ZINTOR_SERVER_BINARY
namespace {

class SignInWaiter : public Component {
public:
    void Done(bool success) { signedIn = success; }
    std::optional<bool> signedIn;
};

/// The online services of a device whose data is in folder, at the server on port, with short waits so
/// that a test sees a retry within a second.
std::unique_ptr<OnlineGameServices> OnlineServices(const std::filesystem::path& folder, int port, Log& log) {
    std::string error;
    OnlineSettings settings;
    settings.server = *ServerAddress::Parse("http://127.0.0.1:" + std::to_string(port), error);
    settings.build = build::kBuildId;
    settings.firstBackoffSeconds = 0.05;
    settings.maxBackoffSeconds = 0.2;
    settings.runCheckSeconds = 0.1;
    return std::make_unique<OnlineGameServices>(
        folder / "services.json", folder, log, settings,
        std::make_unique<WorkerHttpClient>(settings.server, HttpLimits{}));
}

/// One device: its own data folder, the online services in a headless engine, signed in as the
/// profile "Ada" (listed).
struct Device {
    Device(const std::filesystem::path& folder, int port, Log& log) {
        services = world.engine.AddSystem(OnlineServices(folder, port, log));
        services->SetListed(true);
        services->SetNamePrompt([](auto reply) { reply("Ada"); });
        services->Initialise({});
        world.Build([&] { owner = world.engine.CreateObject("owner")->AddComponent<SignInWaiter>(); });
        services->SignIn(true, owner, &SignInWaiter::Done);
    }
    /// Frames (each with a little real time for the answers) until condition holds, 20 seconds at most.
    /// The condition is asked once a frame, so one that takes something takes it once.
    bool Until(const std::function<bool()>& condition) {
        for (int i = 0; i < 4000; ++i) {
            if (condition()) {
                return true;
            }
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool UntilAllSent() {
        return Until([&] { return services->Online() && services->AllSent(); });
    }
    /// A ticket out of hand, once the server has given one.
    std::optional<OnlineTicket> Ticket() {
        std::optional<OnlineTicket> ticket;
        Until([&] { return (ticket = services->TakeTicket(false)).has_value(); });
        return ticket;
    }
    const OnlineRunStatus* Status(const std::string& run) const {
        for (const OnlineRunStatus& s : services->SentRuns()) {
            if (s.run == run) {
                return &s;
            }
        }
        return nullptr;
    }

    TestWorld world;
    OnlineGameServices* services = nullptr;
    SignInWaiter* owner = nullptr;
};

/// A run the game's bot played on seed, recorded: what the game hands the services at its end.
FinishedRun PlayRun(uint64_t seed, const std::string& ticket) {
    ScratchFolder folder("online-run");
    GameRun played = RunGame("--headless --autoplay human --runs 1 --max-segments 8 --seed " +
                             std::to_string(seed) + " --record " + (folder.path / "run.jsonl").string() +
                             " --data-dir " + (folder.path / "data").string());
    EXPECT_EQ(played.status, 0) << played.output;
    std::ifstream file(folder.path / "run.jsonl");
    std::stringstream record;
    record << file.rdbuf();
    std::istringstream lines(played.output);
    std::string line;
    while (std::getline(lines, line) && line.rfind('{', 0) != 0) {
    }
    EXPECT_EQ(line.rfind('{', 0), 0u) << "the run's line: " << played.output;
    return {ticket, line, record.str()};
}

class OnlineAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetQuiet(true);
        // The bot computes its runs far faster than real time, which the server would hold against them;
        // here any pace ranks.
        std::ofstream(serverData.path / "config.json") << R"({"timeToleranceSeconds": 3600})";
        StartServer("0");
        ASSERT_GT(port, 0);
    }
    void StartServer(const std::string& onPort) {
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--port", onPort, "--data-dir", serverData.path.string(), "--config",
                                     (serverData.path / "config.json").string(), "--workers", "1"});
        port = server->port;
    }
    // Makes the player on the server and signs the profile in folder in, as a first start would.
    void SignInOnce(const std::filesystem::path& folder) {
        Device before(folder, port, log);
        ASSERT_TRUE(before.Until([&] { return before.services->AllSent(); }));
    }
    // The whole game on the profile in folder, with online services on this server; services points at
    // them once the game has wired them.
    GameProcess OnlineGame(const std::filesystem::path& folder, OnlineGameServices*& services) {
        return GameProcess(folder, {}, [this, folder, &services](StoragePaths&, WiringDoubles& doubles) {
            doubles.gameServices = [this, folder, &services](const std::filesystem::path&, Log&) {
                auto made = OnlineServices(folder, port, log);
                services = made.get();
                return made;
            };
        });
    }
    std::string Warnings() const {
        std::string all;
        for (const std::string& w : log.Warnings()) {
            all += w + "\n";
        }
        return all;
    }

    ScratchFolder serverData{"online-server"};
    std::unique_ptr<ServerProcess> server;
    int port = 0;
    Log log;
};

} // namespace

TEST_F(OnlineAgainstServer, SignInMakesThePlayerAndTheCloudHighScoreMergesBothWays) {
    ScratchFolder phoneData("online-phone"), tabletData("online-tablet");
    // The phone signs in with a best of 500, which the server keeps (as pending: no run of it is
    // verified yet), and sends a new best of 640 later.
    {
        LocalGameServices before(phoneData.path / "services.json", log);
        before.WriteCloudHighScore(500);
        before.SaveCloudData();
    }
    Device phone(phoneData.path, port, log);
    ASSERT_TRUE(phone.Until([&] { return phone.services->HasServerPlayer() && phone.services->Online(); }));
    ASSERT_TRUE(phone.UntilAllSent());
    EXPECT_EQ(phone.owner->signedIn, true);
    // The tablet is the same player (its saved account copied over) with a lower best of its own.
    std::filesystem::copy_file(phoneData.path / "online.json", tabletData.path / "online.json");
    {
        LocalGameServices before(tabletData.path / "services.json", log);
        before.WriteCloudHighScore(120);
        before.SaveCloudData();
    }
    phone.services->WriteCloudHighScore(640);
    phone.services->SaveCloudData();
    ASSERT_TRUE(phone.UntilAllSent());
    Device tablet(tabletData.path, port, log);
    ASSERT_TRUE(tablet.Until([&] { return tablet.services->ReadCloudHighScore() == 640; }))
        << "the cloud's higher value wins on the tablet: " << tablet.services->ReadCloudHighScore();
    EXPECT_EQ(LocalGameServices(tabletData.path / "services.json", log).ReadCloudHighScore(), 640);

    // The other way: a best on the tablet above the cloud's goes up, and the phone takes it at its next
    // sign-in.
    tablet.services->WriteCloudHighScore(900);
    tablet.services->SaveCloudData();
    ASSERT_TRUE(tablet.UntilAllSent());
    Device phoneAgain(phoneData.path, port, log);
    ASSERT_TRUE(phoneAgain.Until([&] { return phoneAgain.services->ReadCloudHighScore() == 900; }))
        << phoneAgain.services->ReadCloudHighScore();
    EXPECT_EQ(phoneAgain.services->ReadCloudHighScore(), 900);
    EXPECT_TRUE(log.Warnings().empty()) << Warnings();
}

TEST_F(OnlineAgainstServer, ARunOnATicketIsVerifiedRankedAndOnTheWorldAndTodayBoards) {
    ScratchFolder phoneData("online-phone");
    Device phone(phoneData.path, port, log);
    std::optional<OnlineTicket> ticket = phone.Ticket();
    ASSERT_TRUE(ticket);
    phone.services->StartTicket(ticket->ticket);
    ASSERT_TRUE(phone.UntilAllSent()) << "the start call goes before the run ends";
    FinishedRun run = PlayRun(ticket->seed, ticket->ticket);
    int score = nlohmann::json::parse(run.line)["score"];
    ASSERT_TRUE(phone.services->QueueRun(run));
    ASSERT_TRUE(phone.Until([&] {
        return !phone.services->SentRuns().empty() && phone.services->SentRuns().back().status != "queued";
    })) << "the server verifies the run and the services ask until it has";
    const OnlineRunStatus& status = phone.services->SentRuns().back();
    EXPECT_EQ(status.status, "verified") << status.why;
    EXPECT_TRUE(status.ranked) << status.why;
    EXPECT_EQ(status.score, score);
    EXPECT_EQ(status.placeToday, 1);
    EXPECT_EQ(status.placeAllTime, 1);

    for (OnlineBoardView view : {OnlineBoardView::AllTime, OnlineBoardView::Today}) {
        std::optional<std::optional<OnlineBoard>> board;
        phone.services->RequestBoard(view, [&](const std::optional<OnlineBoard>& b) { board = b; });
        ASSERT_TRUE(phone.Until([&] { return board.has_value(); }));
        ASSERT_TRUE(board->has_value()) << "the board answers, not offline";
        const OnlineBoard& read = **board;
        ASSERT_EQ(read.rows.size(), 1u) << read.board;
        EXPECT_EQ(read.rows[0].name, "Ada");
        EXPECT_EQ(read.rows[0].score, score);
        ASSERT_TRUE(read.me) << read.board << ": the player's own row";
        EXPECT_EQ(read.me->place, 1);
    }
    EXPECT_TRUE(log.Warnings().empty()) << Warnings();
}

TEST_F(OnlineAgainstServer, FiveRunsPlayedWhileTheServerIsDownArriveOnceEachWhenItIsBack) {
    ScratchFolder phoneData("online-phone");
    Device phone(phoneData.path, port, log);
    ASSERT_TRUE(phone.UntilAllSent());
    ASSERT_EQ(server->Stop(SIGTERM), 0);
    FinishedRun played = PlayRun(7, "");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(phone.services->QueueRun(played));
        phone.world.Step(10);
    }
    ASSERT_TRUE(phone.Until([&] { return !phone.services->Online(); }));
    EXPECT_EQ(phone.services->QueuedRuns(), 5u);
    EXPECT_EQ(log.Warnings().size(), 1u) << "one warning for the outage: " << Warnings();

    StartServer(std::to_string(port));
    ASSERT_EQ(server->port, port);
    ASSERT_TRUE(phone.Until([&] {
        const auto& runs = phone.services->SentRuns();
        return runs.size() >= 5 && std::all_of(runs.begin(), runs.end(),
                                               [](const OnlineRunStatus& s) { return s.status != "queued"; });
    }));
    EXPECT_EQ(phone.services->QueuedRuns(), 0u);
    std::set<std::string> ids;
    for (const OnlineRunStatus& s : phone.services->SentRuns()) {
        ids.insert(s.run);
        EXPECT_EQ(s.status, "verified") << s.why;
        EXPECT_FALSE(s.ranked) << "played without a ticket";
        EXPECT_EQ(s.why, "no_ticket");
    }
    EXPECT_EQ(ids.size(), 5u) << "five runs, none twice";
}
// The whole game, online: a player's run is recorded on its own from the game scene's start, goes to
// the server with its ticket and line as the player goes back to the menu, and the server's replay of
// that record alone gives the same line, so it is verified and ranked.
TEST_F(OnlineAgainstServer, ARunPlayedInTheGameIsVerifiedRankedAndShownInTheWorldAndTodayViews) {
    ScratchFolder phoneData("online-phone");
    // The profile is made and signed in; the game signs it in by itself at its start.
    ASSERT_NO_FATAL_FAILURE(SignInOnce(phoneData.path));
    OnlineGameServices* services = nullptr;
    GameProcess game = OnlineGame(phoneData.path, services);
    ASSERT_NE(services, nullptr);
    int slides = 0, placements = 0;
    bool ended = false;
    game.engine.GetService<GameEventBus>()->Listen([&](const GameEvent& event) {
        slides += std::holds_alternative<GameEvents::SegmentEnabled>(event);
        placements += std::holds_alternative<GameEvents::Placed>(event);
        ended = ended || std::holds_alternative<GameEvents::EndPanelShown>(event);
    });
    // Frames with a little real time in each, for the answers to come.
    auto stepUntil = [&](const std::function<bool()>& condition, int most) {
        for (int i = 0; i < most && !condition(); ++i) {
            game.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    };
    ASSERT_TRUE(game.StepUntilScene(GameNames::kMainMenuScene));
    ASSERT_TRUE(stepUntil(
        [&] { return services->IsSignedIn() && services->AllSent() && services->HasTicket(false); }, 3000));
    game.Tap(GameNames::kPlayButton);
    ASSERT_TRUE(game.StepUntilScene(GameNames::kGameScene));
    const Screen* screen = game.engine.GetSystem<Screen>();
    for (int tap = 0; tap < 4 && !ended; ++tap) {
        game.TapAt({screen->Width() * 0.05f, screen->Height() * 0.45f});
        int before = slides;
        stepUntil([&] { return slides > before || ended; }, 1200);
    }
    ASSERT_TRUE(stepUntil([&] { return ended; }, 6000)) << "the ball falls off in the end";
    game.Step(60);             // the end panel settles
    game.input->BackPressed(); // MENU
    ASSERT_TRUE(game.StepUntilScene(GameNames::kMainMenuScene));
    ASSERT_TRUE(stepUntil(
        [&] { return !services->SentRuns().empty() && services->SentRuns().back().status != "queued"; },
        4000));
    const OnlineRunStatus& status = services->SentRuns().back();
    EXPECT_EQ(status.status, "verified") << status.why;
    EXPECT_TRUE(status.ranked) << status.why;
    EXPECT_GT(placements, 0);
    EXPECT_EQ(status.placeAllTime, 1);
    EXPECT_EQ(services->QueuedRuns(), 0u);
    EXPECT_TRUE(log.Warnings().empty()) << Warnings();

    // The leaderboard opens on the World view: the run is there, the player's own row marked; Today
    // has it too; This device has the device's row.
    auto text = [&](const char* name, SceneObject* under) {
        for (Transform* child : under->GetTransform().Children()) {
            if (child->GetObject().Name() == name) {
                return child->GetObject().GetComponent<Text>()->GetText();
            }
        }
        return std::string("(none)");
    };
    auto firstRow = [&] { return game.engine.FindObject("LeaderboardRow 1"); };
    auto statusLine = [&] {
        SceneObject* line = game.engine.FindObject("LeaderboardStatus");
        return line ? line->GetComponent<Text>()->GetText() : std::string();
    };
    game.Tap("LeaderboardsButton");
    ASSERT_TRUE(stepUntil([&] { return firstRow() && statusLine().empty(); }, 2000)) << statusLine();
    const std::string score = std::to_string(status.score);
    for (const char* tab : {"", "LeaderboardToday"}) {
        SCOPED_TRACE(tab);
        if (*tab) {
            game.Tap(tab);
            ASSERT_TRUE(stepUntil([&] { return firstRow() && statusLine().empty(); }, 2000)) << statusLine();
        }
        EXPECT_EQ(text("Score", firstRow()), score);
        EXPECT_EQ(text("Name", firstRow()), "Ada");
        EXPECT_GT(firstRow()->GetComponent<Image>()->colour.a, 0.2f) << "the player's own row";
    }
    game.Tap("LeaderboardDevice");
    game.Step(2);
    EXPECT_EQ(text("Score", firstRow()), score) << "the device keeps its own row";

    // The server goes: the World view says so and shows the device's rows.
    ASSERT_EQ(server->Stop(SIGTERM), 0);
    game.Tap("LeaderboardWorld");
    ASSERT_TRUE(stepUntil([&] { return statusLine() == "Offline: the runs on this device"; }, 2000))
        << statusLine();
    EXPECT_EQ(text("Score", firstRow()), score);
    game.input->BackPressed();
    game.Step(2);
    EXPECT_EQ(game.engine.FindObject("Leaderboard"), nullptr) << "Back closes it";
}
// "Data privacy" tells a player the server knows what it keeps, and deletes it there at a press: the
// server no longer knows the player, the device keeps its own rows.
TEST_F(OnlineAgainstServer, DataPrivacySaysWhatTheServerKeepsAndDeletesItThere) {
    ScratchFolder phoneData("online-phone");
    ASSERT_NO_FATAL_FAILURE(SignInOnce(phoneData.path));
    OnlineGameServices* services = nullptr;
    GameProcess game = OnlineGame(phoneData.path, services);
    ASSERT_TRUE(game.StepUntilScene(GameNames::kMainMenuScene));
    auto* dialogs = game.engine.GetSystem<ScriptedDialogs>();
    ASSERT_NE(dialogs, nullptr);
    game.Tap("PrivacyButton");
    game.Step(3);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_NE(dialogs->shown[0].message.find("30"), std::string::npos) << dialogs->shown[0].message;
    ASSERT_TRUE(dialogs->Press(dialogs->shown[0].buttons[0].label)) << "DELETE MY ONLINE DATA";
    for (int i = 0; i < 3000 && dialogs->shown.size() < 2; ++i) {
        game.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].title, "Your online data is deleted");
    EXPECT_FALSE(services->HasServerPlayer());
    EXPECT_FALSE(services->IsSignedIn()) << "signed in, the game would make the player anew";
}
#else
TEST(OnlineAgainstServer, SignInMakesThePlayerAndTheCloudHighScoreMergesBothWays) {
    GTEST_SKIP() << "zintor-server is not built here (scripts/setup --server)";
}
#endif
