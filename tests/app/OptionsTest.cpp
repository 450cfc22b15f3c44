/*
 * Checks the command line at two levels. The first tests call Options::Parse directly and look at
 * the parsed fields or at the error text, and one of them takes its flags from Options::Usage so
 * that the help and the parser stay in step. The last test starts the game binary and checks exit
 * codes and printed output, which the parser alone cannot show.
 */
#include "app/Options.h"

#include "harness/RunGame.h"
#include "platform/storage/HostileFiles.h"
#include <array>
#include <cstdio>

#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace zintor;
using zintor::test::GameRun;
using zintor::test::RunGame;

namespace {

// Each message is a fragment that must occur somewhere in the error, so the wording around it may
// change freely. The numeric cases sit just outside their ranges: 1000001 where 1000000 is the
// limit, 1001 where 1000 is, and 8193 where 8192 is.
TEST(Options, BadFlagsAndValuesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--frames"}, "--frames needs a number"},
        {{"--frames", "-3"}, "not \"-3\""},
        {{"--frames", "12x"}, "not \"12x\""},
        {{"--seed", ""}, "not \"\""},
        {{"--data-dir"}, "--data-dir needs a folder"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty string"},
        {{"--trace", ""}, "--trace needs a file name, not an empty string"},
        {{"--device", "pixel"}, "--device needs none or iphonex, not \"pixel\""},
        {{"--autoplay", "lazy"}, "--autoplay needs perfect or human, not \"lazy\""},
        {{"--window", "0x960"}, "--window needs a size like 540x960"},
        {{"--runs", "0"}, "--runs needs a number from 1 to 1000000, not 0"},
        {{"--max-segments", "1000001"}, "--max-segments needs a number from 0 to 1000000, not 1000001"},
        {{"--bot-spread", "1001"}, "--bot-spread needs milliseconds from 0 to 1000, not 1001"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
        {{"--screenshot", "a.png", "--frames", "3", "--headless"}, "cannot be used with --headless"},
        {{"--seed", "1", "--frames", "2", "--seed", "2"}, "--seed is given more than once"},
        {{"-h", "--help"}, "--help is given more than once"},
        {{"--runs", "3"}, "--runs is for the bot: it needs --autoplay MODE"},
        {{"--max-segments", "3", "--headless"}, "--max-segments is for the bot"},
        {{"--bot-spread", "10"}, "--bot-spread is for the bot"},
        {{"--window", "8193x960"}, "--window needs a size like 540x960 (1 to 8192 each)"},
        {{"--record", ""}, "--record needs a file name, not an empty string"},
        {{"--replay", "r.jsonl", "--autoplay", "human"}, "--autoplay cannot be used with --replay"},
        {{"--seed", "3", "--replay", "r.jsonl"},
         "--seed cannot be used with --replay: the recording holds its seed"},
        {{"--replay", "r.jsonl", "--record", "s.jsonl"}, "--record cannot be used with --replay"},
        {{"--server", "ftp://example.org"}, "--server needs an http:// or https:// address or none"},
        {{"--server", "http://a b"}, "--server needs an http:// or https:// address or none"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(Options::Parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Options, GoodFlagsParse) {
    std::string error;
    auto options =
        Options::Parse({"--headless", "--frames", "120", "--seed", "42", "--data-dir", "/tmp/z"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 120u);
    EXPECT_EQ(options->seed, 42u);
    EXPECT_EQ(options->dataDir, std::filesystem::path("/tmp/z"));
    // 8192x8192 is the largest window allowed, the accepted side of the limit that 8193x960 breaks
    // above. --runs and --bot-spread come with --autoplay because they are refused without it.
    auto bot = Options::Parse(
        {"--runs", "3", "--autoplay", "human", "--bot-spread", "10", "--window", "8192x8192"}, error);
    ASSERT_TRUE(bot) << error;
    EXPECT_EQ(bot->runs, 3);
    EXPECT_EQ(bot->windowWidth, 8192);
    EXPECT_EQ(Options::Parse({"--server", "http://127.0.0.1:8090"}, error)->server, "http://127.0.0.1:8090");
    EXPECT_EQ(Options::Parse({"--server", "none"}, error)->server, "none");
}

TEST(Options, EveryFlagInTheHelpIsParsed) {
    std::string usage = Options::Usage();
    int flags = 0;
    // A flag is found by its place in the help: a new line, two spaces, then two dashes. Searching
    // on from at + 1 steps past the current match, without which the loop would not end.
    for (size_t at = usage.find("\n  --"); at != std::string::npos; at = usage.find("\n  --", at + 1)) {
        // Cuts the flag out up to the next space. For "\n  --frames N" with at = 0, the name
        // starts at 3 and the space is at 11, so 11 - 0 - 3 = 8 characters give "--frames".
        std::string flag = usage.substr(at + 3, usage.find(' ', at + 3) - at - 3);
        SCOPED_TRACE(flag);
        std::string error;
        // The result is ignored on purpose: a flag that needs a value fails here for lack of one,
        // and that still proves the parser knows it. Only an "unknown option" error counts against
        // it.
        Options::Parse({flag}, error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << error;
        ++flags;
    }
    // Without a lower bound the test would pass on an empty loop, for example after a change to
    // the help's indentation.
    EXPECT_GE(flags, 16);
}

TEST(GameBinary, ExitCodesOfTheCommandLine) {
    // A bad command line exits with 2 and prints the usage after naming the fault; asking for help
    // is a success and exits with 0.
    GameRun bogus = RunGame("--bogus");
    EXPECT_EQ(bogus.status, 2);
    EXPECT_NE(bogus.output.find("unknown option \"--bogus\""), std::string::npos);
    EXPECT_NE(bogus.output.find("Usage: zintor"), std::string::npos);

    GameRun help = RunGame("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);

    test::ScratchFolder data("cli-data");
    std::string dir = data.path.string();
    GameRun headless = RunGame("--headless --frames 30 --data-dir " + dir);
    EXPECT_EQ(headless.status, 0) << headless.output;

    GameRun stats = RunGame("--headless --frames 30 --stats --data-dir " + dir);
    EXPECT_EQ(stats.status, 0) << stats.output;
    // The newline in "frames: 30\n" keeps a count such as 300 from matching. The measured values
    // differ from run to run, so only their labels are looked for.
    for (const char* line : {"frames: 30\n", "frame time, ms: p50 ", "main-thread CPU per frame, ms: p50 ",
                             "allocations per frame: mean ", "peak resident memory: ", "x real time"}) {
        EXPECT_NE(stats.output.find(line), std::string::npos) << line << " in\n" << stats.output;
    }
}

} // namespace
