// Recording a session and playing it back: through the game binary, and the recording's reader on hostile
// files.
#include "app/InputRecorder.h"
#include "app/ReplayFile.h"
#include "harness/GameProcess.h"
#include "harness/RunGame.h"
#include "platform/core/Screen.h"
#include "platform/storage/HostileFiles.h"
#include "rules/GameEvents.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>

using namespace zintor;
using zintor::test::RunGame;
using zintor::test::ScratchFolder;

namespace {

/// The run lines a game printed, without their wall time (which no two runs share).
std::vector<nlohmann::json> RunLines(const std::string& output) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        // With exceptions turned off, text that is not JSON gives a discarded value, which is no
        // object. Ordinary log lines among the output are thus skipped by the test below instead
        // of throwing.
        nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_object() && line.contains("endType")) {
            line.erase("wallSeconds");
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(Replay, AHeadlessReplayOfARecordedSessionPrintsTheSameRunLines) {
    struct Case {
        std::string name;
        std::string flags;
        size_t runs;
    };
    // The first and third cases fix a seed. The second gives none, so its replay can take the seed
    // only from the recording. The window case is recorded with a window but replayed headless
    // like the others, which works only if frame lengths come from the file and not from the
    // clock.
    const std::vector<Case> cases = {
        // Continues, misses with removals, and the end panel's new run.
        {"human bot", "--headless --autoplay human --runs 2 --max-segments 12 --seed 5", 2},
        // A capped run still in play is paused and restarted from the pause panel.
        {"perfect bot", "--headless --autoplay perfect --runs 2 --max-segments 4", 2},
        // A window's frames vary in length; the replay gives each its recorded one.
        {"window", "--autoplay human --max-segments 3 --seed 3", 1},
    };
    ScratchFolder scratch("replay");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = (scratch.path / "session.jsonl").string();
        // The recording and its replay use the same data folder, and so do all the cases, so each
        // game starts with what the ones before it saved there.
        std::string data = " --data-dir " + (scratch.path / "data").string();
        test::GameRun recorded = RunGame(c.flags + " --record " + file + data);
        ASSERT_EQ(recorded.status, 0) << recorded.output;
        test::GameRun replayed = RunGame("--headless --replay " + file + data);
        ASSERT_EQ(replayed.status, 0) << replayed.output;
        std::vector<nlohmann::json> lines = RunLines(recorded.output);
        // Pins the number of run lines before the two outputs are compared; otherwise two games
        // that printed no run line at all would count as equal.
        EXPECT_EQ(lines.size(), c.runs) << recorded.output;
        EXPECT_EQ(lines, RunLines(replayed.output));
    }
}

/// Where each placement of the game stopped its tube, in order; slides counts the segments that
/// started to slide.
void ListenForPlacements(test::GameProcess& game, std::vector<float>& stops, int* slides = nullptr) {
    // The listener keeps a reference to stops and a copy of the slides pointer, so what they refer
    // to must live as long as the game can send events. The callers declare their vector outside
    // the game's block, which also keeps the results readable after the game is gone.
    game.engine.GetService<GameEventBus>()->Listen([&stops, slides](const GameEvent& event) {
        if (const auto* placed = std::get_if<GameEvents::Placed>(&event)) {
            stops.push_back(placed->dx);
        }
        // slides is null when the caller wants only the stops, as in the replay half of the test.
        if (slides && std::holds_alternative<GameEvents::SegmentEnabled>(event)) {
            ++*slides;
        }
    });
}

// In a window a finger lands between two frames and the tube stops where it was at that moment; the
// recording keeps the moment, so the replay stops each tube at the same place.
TEST(Replay, ATapIsJudgedAtItsMomentWithinTheFrameInTheReplayAsInPlay) {
    // Plays three taps live while recording, then feeds the file to a second game and compares
    // where the tubes stopped. The two games live in separate blocks with separate data folders,
    // so the first is closed and destroyed before the second starts and leaves it no saved state.
    ScratchFolder scratch("replay-moment");
    const std::filesystem::path file = scratch.path / "session.jsonl";
    std::vector<float> played;
    {
        test::GameProcess game(scratch.path / "live");
        // The engine takes ownership of the recorder; the plain pointer is good only while this
        // game lives, which is why Close is called inside the block.
        auto* recorder = game.engine.AddSystem(std::make_unique<InputRecorder>(1, "none", 0));
        ASSERT_TRUE(recorder->Open(file));
        int slides = 0;
        ListenForPlacements(game, played, &slides);
        ASSERT_TRUE(game.StepUntilScene(GameNames::kMainMenuScene));
        game.Tap(GameNames::kPlayButton);
        ASSERT_TRUE(game.StepUntilScene(GameNames::kGameScene));
        const Screen* screen = game.engine.GetSystem<Screen>();
        // The tap's place is a share of the screen's size, so it does not depend on the size the
        // harness chose.
        const Vector2 field{screen->Width() * 0.05f, screen->Height() * 0.45f};
        double clock = 100;
        // Moments are fractions of one 1/60 s frame. All three lie strictly inside it, since a tap
        // at the frame's edge would not show whether the moment within it was kept.
        for (float moment : {0.3f, 0.8f, 0.55f}) {
            // The press must lie between two marks of the input clock. For 0.3 the first mark is
            // at 100 s, the press 0.005 s later and the second mark 0.01667 s after the first, so
            // the press falls 0.005 / 0.01667 = 0.3 of the way through the frame that Step then
            // plays.
            game.input->MarkInputTime(clock);
            game.input->PointerDown(Input::kMouseFinger, field, clock + moment / 60);
            clock += 1.0 / 60;
            game.input->MarkInputTime(clock);
            game.Step();
            game.input->PointerUp(Input::kMouseFinger, field);
            // The next segment comes once the camera has followed the ball up to this one.
            for (int waited = 0, before = slides; waited < 1200 && slides == before; ++waited) {
                // The wait ends when a new segment starts to slide, or after 1200 frames if none
                // does, as when the run is over. A tap made before that would have no new tube to
                // stop.
                game.Step();
            }
            // Lets the new segment slide for a few frames, so that the next tap does not meet it
            // at its very start.
            game.Step(5);
        }
        std::string error;
        ASSERT_TRUE(recorder->Close(error)) << error;
    }
    // Guards the final comparison, which would also hold for two empty lists.
    ASSERT_GE(played.size(), 2u) << "the run may end before the last tap, not before the second";
    std::string error;
    std::optional<ReplayFile> read = ReplayFile::Load(file, error);
    ASSERT_TRUE(read) << error;
    // Shared and const, because the setup callback hands the recording to the second game through
    // its wiring doubles while the test still reads the number of frames from it.
    auto recording = std::make_shared<const ReplayFile>(*read);
    std::vector<float> replayed;
    {
        test::GameProcess game(scratch.path / "replay", {},
                               [&](StoragePaths&, WiringDoubles& doubles) { doubles.replay = recording; });
        ListenForPlacements(game, replayed);
        // Steps once for each recorded frame length, so the replay covers the recorded session and
        // goes no further.
        game.Step(int(recording->frameTimes.size()));
    }
    // Compares floats exactly, without a tolerance: the replay has to repeat the same arithmetic,
    // and a moment rounded to the frame would show up as a different stop.
    EXPECT_EQ(replayed, played);
}

TEST(Replay, ARecordingThatCannotBePlayedFailsTheRunNamingTheFile) {
    ScratchFolder scratch("replay-bad");
    std::filesystem::path file = scratch.path / "broken.jsonl";
    test::WriteText(file, "{\"kind\":\"start\",\"seed\":1");
    test::GameRun run =
        RunGame("--headless --replay " + file.string() + " --data-dir " + scratch.path.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(file.string() + " is not one the game can play: line 1"), std::string::npos)
        << run.output;
    // This file was never created. Its message differs from the one above, so a player can tell a
    // recording that cannot be opened from one whose content is bad. Both end with status 1, not
    // the 2 of a bad command line.
    run = RunGame("--headless --replay " + (scratch.path / "none.jsonl").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("cannot read the recording"), std::string::npos) << run.output;
}

// Opening a FIFO that has no writer normally blocks, and /dev/zero never comes to an end, so the
// kind of file has to be checked before any reading. If that check were lost, this test could hang
// or eat memory instead of failing neatly.
TEST(Replay, ARecordingIsReadOnlyFromARegularFileOfAtMost64MiB) {
    ScratchFolder scratch("replay-kinds");
    struct Case {
        const char* name;
        // A function rather than a path, so that each file is made only when its own case runs.
        std::function<std::filesystem::path()> plant;
        const char* message;
    };
    const Case cases[] = {
        {"a FIFO",
         [&] {
             ::mkfifo((scratch.path / "fifo").c_str(), 0644);
             return scratch.path / "fifo";
         },
         "not a file"},
        {"/dev/zero", [] { return std::filesystem::path("/dev/zero"); }, "not a file"},
        {"a folder", [&] { return scratch.path; }, "a folder"},
        {"past 64 MiB", // sparse: it takes no room on the disk
         [&] {
             // The file is one byte over the limit of 64 * 1024 * 1024 = 67108864 bytes. Resizing
             // extends it without writing the content.
             auto file = scratch.path / "huge.jsonl";
             test::WriteText(file, "");
             std::filesystem::resize_file(file, ReplayFile::kMaxFileBytes + 1);
             return file;
         },
         "larger than 67108864 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReplayFile::Load(c.plant(), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

const std::string kStart =
    R"({"kind":"start","version":1,"seed":5,"width":540,"height":960,"device":"none","maxSegments":0})"
    "\n";
const std::string kFrame1 = R"({"kind":"frame","frame":1,"dt":0.016})"
                            "\n";

TEST(Replay, HostileRecordingsAreRefusedWithTheLineAndTheReason) {
    struct Case {
        std::string name;
        std::string text;
        std::string message;
    };
    // Most cases change one thing in an otherwise valid recording, so the refusal can only come
    // from that change. Some values sit right at a type's edge: 18446744073709551616 is 2^64, one
    // more than an unsigned 64-bit seed can hold, and 4294967296 is 2^32. For the order of frames,
    // after frames 1 and 2 the only number accepted is 3, and input must carry the number of the
    // frame begun last.
    const std::vector<Case> cases = {
        {"empty", "", "it has no start line"},
        {"no frames", kStart, "has no frames"},
        {"truncated line", kStart + R"({"kind":"frame","fra)", "line 2: not a JSON line"},
        {"not an object", kStart + "[1,2]\n", "line 2: a line must be a JSON object"},
        {"missing seed",
         R"({"kind":"start","version":1,"width":540,"height":960,"device":"none","maxSegments":0})",
         "line 1: start: \"seed\" is missing"},
        {"input before the start", kFrame1 + kStart, "line 1: the recording must begin with its start line"},
        {"second start", kStart + kFrame1 + kStart, "line 3: start: a recording has one start line"},
        {"newer version",
         R"({"kind":"start","version":2,"seed":5,"width":540,"height":960,"device":"none","maxSegments":0})",
         "\"version\" must be from 1 to 1"},
        {"seed as text",
         R"({"kind":"start","version":1,"seed":"5","width":540,"height":960,"device":"none","maxSegments":0})",
         "\"seed\" must be a whole number"},
        {"seed past 64 bits",
         R"({"kind":"start","version":1,"seed":18446744073709551616,"width":540,"height":960,"device":"none","maxSegments":0})",
         "\"seed\" must be a whole number"},
        {"huge screen",
         R"({"kind":"start","version":1,"seed":5,"width":540,"height":99999,"device":"none","maxSegments":0})",
         "\"height\" must be from 1 to 8192"},
        {"unknown device",
         R"({"kind":"start","version":1,"seed":5,"width":540,"height":960,"device":"pixel","maxSegments":0})",
         "names no phone"},
        {"kind as number", kStart + R"({"kind":7,"frame":1})", "line 2: \"kind\" must be a string"},
        {"unknown kind", kStart + kFrame1 + R"({"kind":"jump","frame":1})", "line 3: jump: unknown kind"},
        {"frame going backwards",
         kStart + kFrame1 +
             R"({"kind":"frame","frame":2,"dt":0.01})"
             "\n" +
             R"({"kind":"frame","frame":1,"dt":0.01})",
         "line 4: frame: frame 1 where frame 3 comes next"},
        {"frame skipped", kStart + R"({"kind":"frame","frame":2,"dt":0.01})",
         "frame 2 where frame 1 comes next"},
        {"input for a past frame",
         kStart + kFrame1 +
             R"({"kind":"frame","frame":2,"dt":0.01})"
             "\n" +
             R"({"kind":"back","frame":1})",
         "line 4: back: frame 1 is not the frame last begun (2)"},
        {"input before any frame", kStart + R"({"kind":"tapKey","frame":0})",
         "is not the frame last begun (0)"},
        {"huge frame number", kStart + R"({"kind":"frame","frame":1e300,"dt":0.01})",
         "\"frame\" must be a whole number"},
        {"negative frame length", kStart + R"({"kind":"frame","frame":1,"dt":-0.5})",
         "\"dt\" must not be negative"},
        {"frame of an hour", kStart + R"({"kind":"frame","frame":1,"dt":3600})", "\"dt\" is out of range"},
        {"frame length as text", kStart + R"({"kind":"frame","frame":1,"dt":"fast"})",
         "\"dt\" must be a number"},
        {"position far away", kStart + kFrame1 + R"({"kind":"down","frame":1,"finger":0,"x":1e30,"y":0})",
         "\"x\" is out of range"},
        {"position missing", kStart + kFrame1 + R"({"kind":"up","frame":1,"finger":0,"x":3})",
         "\"y\" is missing"},
        {"finger out of range", kStart + kFrame1 + R"({"kind":"down","frame":1,"finger":100000,"x":0,"y":0})",
         "\"finger\" must be from 0 to 255"},
        {"negative finger", kStart + kFrame1 + R"({"kind":"move","frame":1,"finger":-1,"x":0,"y":0})",
         "\"finger\" must be a whole number"},
        {"text as number", kStart + kFrame1 + R"({"kind":"text","frame":1,"text":12})",
         "\"text\" must be a string"},
        {"unknown edit key", kStart + kFrame1 + R"({"kind":"editKey","frame":1,"key":"tab"})",
         "\"key\" must be backspace or enter"},
        {"unknown direction", kStart + kFrame1 + R"({"kind":"direction","frame":1,"direction":"north"})",
         "\"direction\" must be up, down, left or right"},
        {"direction missing", kStart + kFrame1 + R"({"kind":"direction","frame":1})",
         "\"direction\" is missing"},
        {"a press after its frame",
         kStart + kFrame1 + R"({"kind":"down","frame":1,"finger":0,"x":0,"y":0,"at":1.5})",
         "\"at\" is out of range"},
        {"a press before its frame", kStart + kFrame1 + R"({"kind":"tapKey","frame":1,"at":-0.25})",
         "\"at\" must be from 0 to 1"},
        {"a run that is not",
         R"({"kind":"start","version":1,"seed":5,"width":540,"height":960,"device":"none","maxSegments":0,"run":1,"settings":{}})",
         "\"run\" must be true"},
        {"a run without its settings",
         R"({"kind":"start","version":1,"seed":5,"width":540,"height":960,"device":"none","maxSegments":0,"run":true})",
         "\"settings\" is missing"},
        {"settings as a list",
         R"({"kind":"start","version":1,"seed":5,"width":540,"height":960,"device":"none","maxSegments":0,"run":true,"settings":[1]})",
         "\"settings\" must be an object"},
        {"a setting of another kind",
         R"({"kind":"start","version":1,"seed":5,"width":540,"height":960,"device":"none","maxSegments":0,"run":true,"settings":{"RightHanded":[0]}})",
         "the setting \"RightHanded\" must be a whole number or a short text"},
        {"a setting past 32 bits",
         R"({"kind":"start","version":1,"seed":5,"width":540,"height":960,"device":"none","maxSegments":0,"run":true,"settings":{"RightHanded":4294967296}})",
         "must be a whole number or a short text"},
        {"a moment as text", kStart + kFrame1 + R"({"kind":"tapKey","frame":1,"at":"soon"})",
         "\"at\" must be a number"},
        {"line too long",
         kStart + kFrame1 + R"({"kind":"text","frame":1,"text":")" + std::string(70000, 'a') + "\"}",
         "line 3: longer than 65536 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reads from memory, so these cases meet the line checks alone, without the checks on the
        // kind and size of a file that Load makes.
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(ReplayFile::Read(in, error));
        // The fragment often includes the line number, so an error reported for the wrong line
        // fails too.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Replay, ARecordingReadsBackAsItWasWrittenAndInputOfOneFrameAddsUp) {
    // Gives all the input to frame 2 and none to frame 1. The last line carries a key the reader
    // does not know, "future", and the recording must still be accepted.
    std::istringstream in(kStart + kFrame1 +
                          R"({"kind":"frame","frame":2,"dt":0.25})"
                          "\n" +
                          R"({"kind":"screen","frame":2,"width":960,"height":540})"
                          "\n" +
                          R"({"kind":"down","frame":2,"finger":1,"x":-10.5,"y":230.25,"at":0.375})"
                          "\n" +
                          R"({"kind":"tapKey","frame":2,"at":0.625})"
                          "\n" +
                          R"({"kind":"text","frame":2,"text":"Zo"})"
                          "\n" +
                          R"({"kind":"text","frame":2,"text":"ë"})"
                          "\n" +
                          R"({"kind":"direction","frame":2,"direction":"down"})"
                          "\n" +
                          R"({"kind":"direction","frame":2,"direction":"left"})"
                          "\n" +
                          R"({"kind":"cancel","frame":2,"finger":1,"future":true})"
                          "\n");
    std::string error;
    std::optional<ReplayFile> file = ReplayFile::Read(in, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->seed, 5u);
    // Frame lengths are a plain list in order, so frame 1 is at index 0, while screen changes and
    // inputs are looked up by the frame's own number.
    EXPECT_EQ(file->frameTimes, (std::vector<float>{0.016f, 0.25f}));
    EXPECT_EQ(file->screenChanges.at(2), (ReplayFile::ScreenSize{960, 540}));
    const Input::FrameInput& second = file->inputs.at(2);
    // Down and cancel come from separate lines with other input between them, yet land in one list
    // in the order written. The key tap is not a pointer event and has its own flag and moment.
    ASSERT_EQ(second.pointers.size(), 2u);
    EXPECT_EQ(second.pointers[0],
              (Input::PointerEvent{Input::PointerKind::Down, 1, {-10.5f, 230.25f}, 0.375f}));
    EXPECT_TRUE(second.tapKey);
    EXPECT_EQ(second.tapKeyAt, 0.625f);
    EXPECT_EQ(second.pointers[1].kind, Input::PointerKind::Cancel);
    // The two text lines of the frame are joined in order: "Zo" and then "ë".
    EXPECT_EQ(second.text, "Zoë");
    EXPECT_EQ(second.directions,
              (std::vector<Input::Direction>{Input::Direction::Down, Input::Direction::Left}));
    // A frame without input gets no entry at all, so code that looks one up must expect to find
    // nothing.
    EXPECT_FALSE(file->inputs.count(1));
    // Writing the recording out and reading it again must give an equal value. This catches a
    // field that Text leaves out or Read ignores, even one that the checks above do not name.
    std::istringstream again(file->Text());
    std::optional<ReplayFile> reread = ReplayFile::Read(again, error);
    ASSERT_TRUE(reread) << error;
    EXPECT_EQ(*reread, *file);

    // A run's own record keeps its settings.
    file->run = ReplayFile::RunSettings{{{"RightHanded", 0}}, {{"LanguageSet", "pl_PL"}}};
    std::istringstream run(file->Text());
    std::optional<ReplayFile> runRead = ReplayFile::Read(run, error);
    ASSERT_TRUE(runRead) << error;
    // Equality covers the run's settings too, both the whole number and the text.
    EXPECT_EQ(*runRead, *file);
}

TEST(Replay, APlaceInCanvasUnitsLandsOnTheSameSpotOfTheInterfaceOnAnyScreen) {
    struct Case {
        ReplayFile::ScreenSize from, to;
        Vector2 at, expected;
    };
    const std::vector<Case> cases = {
        {{540, 960}, {540, 960}, {123.25f, 801.5f}, {123.25f, 801.5f}}, // the same screen: the same pixel
        {{540, 960}, {1080, 1920}, {135, 240}, {270, 480}},             // twice as large: twice as far
        {{540, 960}, {1920, 1080}, {270, 0}, {960, 0}},                 // landscape: by the height, centred
        {{540, 960}, {540, 960}, {270, 480}, {270, 480}},               // the centre stays the centre
    };
    for (const Case& c : cases) {
        // Goes from the first screen to canvas units and from there to the second screen. In the
        // landscape case x = 270 is the middle of 540, so it lands on 960, the middle of 1920,
        // whatever the scale; y = 0 stays at the edge.
        Vector2 there = ReplayFile::ToScreen(ReplayFile::ToCanvas(c.at, c.from), c.to);
        // The two conversions round in floating point, so a thousandth of a pixel is allowed here,
        // unlike the exact comparison of replayed stops.
        EXPECT_NEAR(there.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(there.y, c.expected.y, 1e-3f);
    }
}

} // namespace
