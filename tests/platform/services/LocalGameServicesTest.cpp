/*
 * Drives LocalGameServices against real files in scratch folders. A test plants or writes a file,
 * builds an instance on it, and often builds a second instance on the same path, so that what is
 * asserted has been through the disk and not just through memory. The Log passed to an instance is
 * an output too: several tests read its warnings to see how a load went. Where callbacks matter,
 * the services run as a system in a TestWorld, and the answers are looked for after the world has
 * been stepped.
 */
#include "platform/services/LocalGameServices.h"
#include "harness/TestWorld.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/HostileFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// Returns a path with no file at it. All calls share one folder, so a leftover of the same name is
// deleted first; asking again for a name still in use would delete the data under a running
// instance.
std::filesystem::path FreshFile(const char* name) {
    static ScratchFolder folder("services"); // removed when the test process ends
    auto file = folder.path / name;
    std::filesystem::remove(file);
    return file;
}

TEST(LocalGameServices, HighScoreNeverGoesDownWhenTwoDevicesMeet) {
    Log log;
    auto file = FreshFile("two-devices.json");
    // Both are built before either saves, so the tablet starts from an empty state and can learn
    // of the 40 only by looking at the file again when it saves.
    LocalGameServices phone(file, log), tablet(file, log);
    phone.WriteCloudHighScore(40);
    phone.SaveCloudData();
    tablet.WriteCloudHighScore(25); // the tablet never saw 40
    tablet.SaveCloudData();
    // The tablet itself answers 40 after its save, not its own 25. The new instance below can know
    // the value only from the file.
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
        // 40 comes twice to show that equal scores are separate runs: 12, 40, 7, 40 must load as
        // 40, 40, 12, 7.
        for (int64_t score : {12, 40, 7, 40}) {
            services.SubmitScore("highScore", score);
        }
        // Had it been accepted, 99 would head the board checked below.
        services.SubmitScore("other", 99);
        EXPECT_FALSE(log.Warnings().empty()) << "an unknown leaderboard is refused";
    }
    EXPECT_EQ(LocalGameServices(file, log).Leaderboard(), (std::vector<int64_t>{40, 40, 12, 7}));
}

TEST(LocalGameServices, HostileFilesNeverCrashNorLoseTheSavedHighScore) {
    test::ScratchFolder folder("services-hostile");
    auto file = folder.path / "services.json";
    Log log;
    log.SetQuiet(true);
    for (const auto& hostile : test::HostileFiles("highScore")) {
        SCOPED_TRACE(hostile.name);
        // The whole folder goes, not just the file, because an earlier round can leave its aside
        // copy there and that would satisfy the checks of this one.
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directories(folder.path);
        hostile.plant(file);
        std::string planted = test::Snapshot(file);
        // Warnings pile up over the rounds, so this count is also the index of the first warning
        // of this round. The ASSERT_GT below has to stop the test before that index is used on a
        // list that is too short.
        size_t warningsBefore = log.Warnings().size();
        LocalGameServices services(file, log);
        EXPECT_EQ(services.ReadCloudHighScore(), 0);
        ASSERT_GT(log.Warnings().size(), warningsBefore);
        EXPECT_NE(log.Warnings()[warningsBefore].find(file.string()), std::string::npos);
        // A submit saves, which is the moment a planted file could be overwritten.
        services.SubmitScore("highScore", 9);
        if (hostile.expect == test::Expect::SetAside) {
            EXPECT_EQ(test::Snapshot(test::AsideOf(file)), planted) << "kept aside, not overwritten";
            EXPECT_NE(log.Warnings()[warningsBefore].find(test::AsideOf(file).string()), std::string::npos);
            EXPECT_EQ(LocalGameServices(file, log).Leaderboard(), (std::vector<int64_t>{9}));
        } else {
            EXPECT_EQ(test::Snapshot(file), planted) << "an unreadable file is never saved over";
        }
    }
}

TEST(LocalGameServices, MembersOfTheWrongKindAreIgnoredWithAWarning) {
    test::ScratchFolder folder("services-members");
    auto file = folder.path / "services.json";
    Log log;
    log.SetQuiet(true);
    struct Case {
        const char* json;
        int highScore;
        std::vector<int64_t> board;
        bool signedIn;
    };
    // Each row has at least one bad member, so each must warn. 2147483648 is one more than an int
    // holds and must read as 0, not wrap to a negative score. 18446744073709551615 does not fit an
    // int64_t and would become -1 if converted, so the board with "x" and 1.5 beside it keeps just
    // 5 and -3. INT64_MAX still fits and stays.
    const Case cases[] = {
        {R"({"highScore": 40, "signedIn": "yes"})", 40, {}, false},
        {R"({"highScore": 40, "signedIn": 1, "leaderboard": {"a": 1}})", 40, {}, false},
        {R"({"highScore": 2147483648, "signedIn": true})", 0, {}, true},
        {R"({"highScore": 18446744073709551615, "leaderboard": [5, "x", 18446744073709551615, 1.5, -3]})",
         0,
         {5, -3},
         false},
        {R"({"highScore": [[[[40]]]], "leaderboard": [[[[[1]]]]]})", 0, {}, false},
        {R"({"highScore": -1.5, "leaderboard": [9223372036854775807]})", 0, {INT64_MAX}, false},
        // Past a double: the one value is lost, the rest of the file kept.
        {R"({"highScore": 1e400, "leaderboard": [7, 3], "signedIn": true})", 0, {7, 3}, true},
        {R"({"highScore": 12, "leaderboard": [7, -1e999, 3]})", 12, {7, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        test::WriteText(file, c.json);
        size_t warningsBefore = log.Warnings().size();
        LocalGameServices services(file, log);
        EXPECT_EQ(services.ReadCloudHighScore(), c.highScore);
        EXPECT_EQ(services.Leaderboard(), c.board);
        EXPECT_EQ(services.IsSignedIn(), c.signedIn);
        EXPECT_GT(log.Warnings().size(), warningsBefore);
        EXPECT_FALSE(test::Exists(test::AsideOf(file))) << "the good members are kept in place";
    }
}

TEST(LocalGameServices, StoredNamesAndDatesAreCleanedOfControlCharacters) {
    test::ScratchFolder folder("services-clean");
    auto file = folder.path / "services.json";
    Log log;
    log.SetQuiet(true);
    // In the raw string the escapes reach the JSON parser, which turns them into a real newline
    // and a NUL. Both are dropped with nothing put in their place, so "2026", newline, NUL, "-01"
    // becomes "2026-01".
    test::WriteText(
        file, R"({"leaderboard": [{"score": 5, "name": "Eve\nwarning: x", "date": "2026\n\u0000-01"}]})");
    LocalGameServices services(file, log);
    ASSERT_EQ(services.Entries().size(), 1u);
    EXPECT_EQ(services.Entries()[0].name, "Evewarning: x");
    EXPECT_EQ(services.Entries()[0].date, "2026-01");
}

TEST(LocalGameServices, TwoGamesOnOneFolderKeepEachOthersRuns) {
    test::ScratchFolder folder("services-two-games");
    auto file = folder.path / "services.json";
    Log log;
    log.SetQuiet(true);
    LocalGameServices first(file, log), second(file, log);
    first.SubmitScore("highScore", 30);
    second.SubmitScore("highScore", 20); // never saw 30
    // The file goes from 30 to 30, 20 and then to 30, 20, 20. Merging by score alone would lose
    // the second 20, and simply appending a game's whole board would store its 30 twice.
    first.SubmitScore("highScore", 20);  // an equal run of its own: both are kept
    EXPECT_EQ(LocalGameServices(file, log).Leaderboard(), (std::vector<int64_t>{30, 20, 20}));
    EXPECT_EQ(first.Leaderboard(), (std::vector<int64_t>{30, 20, 20}));

    // The best hundred of both: each game fills the board with its own runs.
    for (int i = 0; i < 100; ++i) {
        // The first game submits the even scores 1000 to 1198 and the second the odd ones 1001 to
        // 1199. The best hundred of both are therefore 1199 down to 1100, and the earlier 30, 20
        // and 20 drop off.
        first.SubmitScore("highScore", 1000 + 2 * i);
        second.SubmitScore("highScore", 1001 + 2 * i);
    }
    std::vector<int64_t> best;
    for (int i = 0; i < 100; ++i) {
        best.push_back(1199 - i);
    }
    EXPECT_EQ(LocalGameServices(file, log).Leaderboard(), best);
}

TEST(LocalGameServices, ASaveWaitsForTheOtherGamesLockAndMergesWhatItWrote) {
    test::ScratchFolder folder("services-lock");
    auto file = folder.path / "services.json";
    std::filesystem::path lockFile = file;
    // += appends to the file name itself, giving services.json.lock beside the file; / would make
    // a path below it.
    lockFile += ".lock";
    Log log;
    log.SetQuiet(true);
    // Loaded before the fork, while there is no file, so the 77 can reach this game only if its
    // save reads the file again.
    LocalGameServices game(file, log);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t other = ::fork();
    if (other == 0) {
        // The other game: takes the lock, saves a run while holding it a while, then lets go.
        FileLock lock(lockFile);
        ::write(ready[1], "x", 1);
        ::usleep(300 * 1000);
        // Written late, with the lock held: a submit that had not waited would already have saved
        // its 5, and this write would replace it.
        FileSystem::WriteFileAtomically(file, R"({"leaderboard": [{"score": 77, "name": "", "date": ""}]})");
        ::_exit(lock.Held() ? 0 : 1);
    }
    char byte = 0;
    // Blocks until the child has tried for the lock; without this the submit could run first and
    // prove nothing.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    game.SubmitScore("highScore", 5); // read, merged and written only once the other game is done
    int status = 0;
    ::waitpid(other, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(LocalGameServices(file, log).Leaderboard(), (std::vector<int64_t>{77, 5}));
}

// Records the callbacks in the order they come. The list belongs to the test and must outlive the
// component.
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
    // Destroyed after subscribing and before Initialise, so the services still have the
    // subscription when the event is due.
    world.engine.Destroy(&gone->GetObject());
    world.Step();
    services->Initialise({});
    // Initialise must not call listeners from within itself; they hear of it once frames run.
    EXPECT_TRUE(heard.empty());
    world.Step(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"initialised"})) << "once, however often subscribed";
    EXPECT_TRUE(heardByGone.empty()) << "a destroyed listener is skipped";
    EXPECT_FALSE(services->IsSignedIn()) << "no profile yet: nobody to sign in automatically";

    services->SignOut();
    EXPECT_FALSE(services->IsSignedIn());
    // With false, and no name prompt set, the sign-in succeeds even though there is no profile.
    services->SignIn(false, player, &Player::SignedIn);
    world.Step();
    EXPECT_EQ(heard.back(), "signed in");
    EXPECT_TRUE(services->IsSignedIn());
}

/// One start of the game on a machine: a fresh engine with the services on the shared file.
struct Start {
    // Steps one frame after Initialise, so an automatic sign-in is settled by the time the
    // constructor returns. The log and the list must outlive the object.
    Start(const std::filesystem::path& file, Log& log, std::vector<std::string>& heard) {
        services = world.engine.AddSystem(std::make_unique<LocalGameServices>(file, log));
        world.Build([&] { player = world.engine.CreateObject("Player")->AddComponent<Player>(heard); });
        services->Initialise({});
        world.Step();
    }
    // With true, a missing profile makes the services ask for a name. The frame here delivers the
    // result if no answer is awaited.
    void SignIn() {
        services->SignIn(true, player, &Player::SignedIn);
        world.Step();
    }
    TestWorld world;
    LocalGameServices* services = nullptr;
    Player* player = nullptr;
};

TEST(LocalGameServices, AProfileIsAskedForOnceAndAnExplicitSignOutIsRemembered) {
    Log log;
    log.SetQuiet(true);
    auto file = FreshFile("profile.json");
    std::vector<std::string> heard;
    // Holds the reply the prompt was given, so the test chooses when the player answers.
    std::function<void(std::optional<std::string>)> answer;
    int asked = 0;
    auto game = std::make_unique<Start>(file, log, heard);
    game->services->SetNamePrompt([&](auto reply) {
        ++asked;
        answer = std::move(reply);
    });

    // Cancelled, or a name of nothing but spaces and control bytes: still nobody.
    for (std::optional<std::string> given :
         {std::optional<std::string>(), std::optional<std::string>(" \t\n ")}) {
        game->SignIn();
        ASSERT_TRUE(answer);
        // Emptied before it is called, so the check for an answer in the next round passes only if
        // the prompt was shown again.
        std::exchange(answer, nullptr)(given);
        game->world.Step();
        EXPECT_EQ(heard.back(), "not signed in");
        EXPECT_FALSE(game->services->IsSignedIn());
    }
    game->SignIn();
    // Outer spaces and the control byte go, while the bytes of the non-ASCII letter must survive
    // the cleaning.
    std::exchange(answer, nullptr)("  Żaneta\x01 ");
    game->world.Step();
    EXPECT_EQ(heard.back(), "signed in");
    EXPECT_EQ(game->services->ProfileName(), "Żaneta");
    game->services->SubmitScore("highScore", 30);
    ASSERT_EQ(game->services->Entries().size(), 1u);
    EXPECT_EQ(game->services->Entries()[0].name, "Żaneta");
    // Ten characters, the length of a date such as 2026-12-01.
    EXPECT_EQ(game->services->Entries()[0].date.size(), 10u) << game->services->Entries()[0].date;

    // The next start signs the profile in by itself and never asks again...
    game = std::make_unique<Start>(file, log, heard);
    EXPECT_TRUE(game->services->IsSignedIn());
    EXPECT_EQ(game->services->Entries()[0].name, "Żaneta");
    // The next Start is built before the assignment destroys this one, so the sign-out has to be
    // in the file already and cannot wait for the destructor.
    game->services->SignOut();
    // ...until the player signs out: that holds across a restart, and a sign-in needs no new name.
    game = std::make_unique<Start>(file, log, heard);
    EXPECT_FALSE(game->services->IsSignedIn());
    game->services->SetNamePrompt([&](auto) { ++asked; });
    game->SignIn();
    EXPECT_TRUE(game->services->IsSignedIn());
    // Two refused answers and one accepted make 3; a prompt at this last sign-in would make it 4.
    EXPECT_EQ(asked, 3);
    game = std::make_unique<Start>(file, log, heard);
    EXPECT_TRUE(game->services->IsSignedIn());
}

TEST(LocalGameServices, BoardsOfEveryAgeLoadBestFirstAndKeepTheirNames) {
    Log log;
    log.SetQuiet(true);
    auto file = FreshFile("old-board.json");
    ASSERT_TRUE(FileSystem::WriteFileAtomically(
        file, R"({"leaderboard": [12, {"score": 40, "name": "Ala", "date": "2026-12-01"},
                   {"score": 12, "name": 7}, {"name": "no score"}, {"score": 99, "name": "Ola\u0007"}]})"));
    LocalGameServices services(file, log);
    // A bare 12 loads as an entry without name or date, and the numeric name 7 costs only the
    // name, hence two equal rows of 12. The entry without a score is dropped, and "Ola" loses its
    // control character.
    const std::vector<LeaderboardEntry> expected = {
        {99, "Ola", ""}, {40, "Ala", "2026-12-01"}, {12, "", ""}, {12, "", ""}};
    EXPECT_EQ(services.Entries(), expected);
}

} // namespace
