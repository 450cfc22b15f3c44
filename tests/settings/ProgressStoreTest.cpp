// The saved progress is read as outside input: whatever a file holds, the counts come out in range.
#include "settings/ProgressStore.h"
#include "harness/ScratchFolder.h"
#include "platform/core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// Each case runs twice: the planted file is loaded and checked, then one more run is counted and a
// second store reads the result back, so a file that was refused must also be replaceable by a
// good one.
TEST(ProgressStore, AnyFileGivesCountsInRange) {
    struct Case {
        const char* name;
        const char* bytes; // nullptr: no file
        int runsEnded;
        bool missExplained;
    };
    // A flag counts as set only at exactly 1, so the 7 of "huge" gives false, while its run count
    // is held at kCountedRuns.
    const Case cases[] = {
        {"no file", nullptr, 0, false},
        {"as saved", R"({"RunsEnded": 2, "MissExplained": 1})", 2, true},
        {"negative", R"({"RunsEnded": -5, "MissExplained": -1})", 0, false},
        {"huge", R"({"RunsEnded": 2147483647, "MissExplained": 7})", ProgressStore::kCountedRuns, false},
        {"past an int", R"({"RunsEnded": 1e300})", 0, false},
        {"texts", R"({"RunsEnded": "3", "MissExplained": "1"})", 0, false},
        {"wrong kinds", R"({"RunsEnded": [3], "MissExplained": {"a": 1}})", 0, false},
        {"not an object", "[1, 2, 3]", 0, false},
        {"not JSON", "RunsEnded=3", 0, false},
        {"empty", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps the file saved by NoteRunEnded from reaching the next case.
        ScratchFolder folder;
        std::filesystem::path file = folder.path / "progress.json";
        // "empty" is a non-null pointer, so it leaves a file of no bytes, unlike "no file".
        if (c.bytes) {
            // The temporary stream closes at the end of this statement, so the bytes are on disk
            // before Load.
            std::ofstream(file, std::ios::binary) << c.bytes;
        }
        Log log;
        log.SetQuiet(true);
        ProgressStore progress(file, &log);
        progress.Load();
        EXPECT_EQ(progress.RunsEnded(), c.runsEnded);
        EXPECT_EQ(progress.MissExplained(), c.missExplained);
        // Counting on from there saves a file the next start reads back.
        progress.NoteRunEnded();
        ProgressStore again(file, &log);
        again.Load();
        // A count already at the cap stays there instead of going one past it.
        EXPECT_EQ(again.RunsEnded(), std::min(c.runsEnded + 1, ProgressStore::kCountedRuns));
        EXPECT_EQ(again.MissExplained(), c.missExplained);
    }
}

} // namespace
