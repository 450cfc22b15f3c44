/*
 * Takes a KeyValueStore through load, set, save and load again on real files in a scratch folder,
 * with sound and damaged content. The tests share the fixture's path and Log: a file is planted or
 * saved, a store loads it, and then the values, the warnings and what is left on disk are checked.
 * A second store on the same path stands for the next start of the program, so what it reads must
 * have come from the file and not from memory.
 */
#include "platform/storage/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonFile.h"

#include "platform/storage/HostileFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zintor;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = folder / "settings.json";
        log.SetQuiet(true);
    }

    // Declared before folder, whose initializer reads scratch.path: members are initialized in
    // declaration order, so moving this down would use an object that does not exist yet.
    test::ScratchFolder scratch{"store"};
    // Not there yet: saving makes it.
    std::filesystem::path folder = scratch.path / "config";
    std::filesystem::path file;
    Log log;
};

TEST_F(StoreTest, RoundTripThroughAnExplicitSave) {
    KeyValueStore store(file, &log);
    store.Load();
    EXPECT_FALSE(store.HasKey("MusicEnabled")) << "a missing file gives an empty store";
    EXPECT_EQ(store.GetInt("MusicEnabled", 1), 1);
    store.SetInt("MusicEnabled", 0);
    store.SetString("LanguageSet", "pl_PL");
    store.SetString("Gęś", "źdźbło"); // Polish letters survive
    EXPECT_FALSE(FileSystem::Exists(file)) << "nothing is written before Save";
    ASSERT_TRUE(store.Save());

    KeyValueStore again(file, &log);
    again.Load();
    EXPECT_EQ(again.GetInt("MusicEnabled", 1), 0);
    EXPECT_EQ(again.GetString("LanguageSet"), "pl_PL");
    EXPECT_EQ(again.GetString("Gęś"), "źdźbło");
    EXPECT_EQ(again.GetInt("LanguageSet", 7), 7) << "the wrong type reads as the default";
    EXPECT_TRUE(log.Warnings().empty());
}

// Each planted file names one of two outcomes. One marked SetAside ends up under the aside name
// and leaves the path free for a new save; with any other, Save fails and the planted content
// stays where it is.
TEST_F(StoreTest, HostileFilesGiveDefaultsAndAreNeverSavedOver) {
    for (const auto& hostile : test::HostileFiles("MusicEnabled")) {
        SCOPED_TRACE(hostile.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        hostile.plant(file);
        // Taken before Load, which may move the file, so both branches can compare what is on disk
        // with what was planted.
        std::string planted = test::Snapshot(file);
        // The log outlives each round and still holds earlier warnings, so only growth past this
        // count shows that this file caused one.
        size_t warningsBefore = log.Warnings().size();

        KeyValueStore store(file, &log);
        store.Load();
        EXPECT_FALSE(store.HasKey("MusicEnabled"));
        ASSERT_GT(log.Warnings().size(), warningsBefore);
        const std::string& warning = log.Warnings().back();
        EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
        store.SetInt("SoundEnabled", 0);
        if (hostile.expect == test::Expect::SetAside) {
            EXPECT_EQ(test::Snapshot(test::AsideOf(file)), planted) << "kept aside as it was";
            EXPECT_NE(warning.find(test::AsideOf(file).string()), std::string::npos) << warning;
            ASSERT_TRUE(store.Save());
            KeyValueStore again(file, &log);
            again.Load();
            EXPECT_EQ(again.GetInt("SoundEnabled", 1), 0) << "a fresh file replaces the bad one";
        } else {
            EXPECT_FALSE(store.Save()) << "a file that cannot be read is never replaced by defaults";
            EXPECT_EQ(test::Snapshot(file), planted);
            EXPECT_FALSE(test::Exists(test::AsideOf(file)));
        }
    }
}

// A bad value costs its own key and a warning, not the file. -2147483648, the lowest 32-bit int,
// is kept, while 2147483648, one past the highest, is dropped. The string is kept too, because
// HasKey asks whether a key is there and not what type it has.
TEST_F(StoreTest, MembersOfTheWrongKindAreIgnoredOneByOne) {
    struct Case {
        const char* json;
        bool kept; // whether "MusicEnabled" survives
    };
    const Case cases[] = {
        {"18446744073709551615", false}, // past 64 bits: once read back as -1
        {"9223372036854775807", false},
        {"-9223372036854775809", false},
        {"2147483648", false},
        {"1.5", false},
        {"true", false},
        {"null", false},
        {"[1]", false},
        {"{\"a\": 1}", false},
        {"1e400", false}, // past a double: that value alone is lost, not the file
        {"-1e400", false},
        {"-2147483648", true},
        {"\"yes\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // BallColour follows the tested member, so reading it back shows that loading went on past
        // the bad value.
        test::WriteText(file, std::string("{\"MusicEnabled\": ") + c.json + ", \"BallColour\": \"3\"}");
        size_t warningsBefore = log.Warnings().size();
        KeyValueStore store(file, &log);
        store.Load();
        EXPECT_EQ(store.HasKey("MusicEnabled"), c.kept);
        EXPECT_EQ(store.GetString("BallColour"), "3") << "the other settings survive";
        EXPECT_EQ(log.Warnings().size() > warningsBefore, !c.kept);
        EXPECT_FALSE(test::Exists(test::AsideOf(file)));
    }
}

TEST_F(StoreTest, UnknownSettingsAreKeptUpToABoundSoTheSavedFileIsAlwaysReadAgain) {
    // Nearly the read cap of settings the game does not know (another version's, a tool's), and its own.
    std::string text = "{\"MusicEnabled\": 0, \"LanguageSet\": \"pl_PL\"";
    // A round adds 113 bytes plus the digits of i, so the loop overshoots its limit by far less
    // than the 1000 bytes held back, and the text with its closing brace stays under the read cap.
    for (int i = 0; text.size() < JsonFile::kMaxBytes - 1000; ++i) {
        text += ", \"other" + std::to_string(i) + "\": \"" + std::string(100, 'v') + "\"";
    }
    std::filesystem::create_directories(folder);
    test::WriteText(file, text + "}");
    // Each round reads what the one before it saved: the first takes in the oversized set and
    // trims it, the later ones show that the trimmed file loads and saves again with the game's
    // own settings intact.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        KeyValueStore store(file, &log);
        store.Load();
        EXPECT_EQ(store.GetInt("MusicEnabled", 1), 0);
        EXPECT_EQ(store.GetString("LanguageSet"), "pl_PL");
        ASSERT_TRUE(store.Save());
        EXPECT_LE(std::filesystem::file_size(file), KeyValueStore::kMaxKeptBytes + 4096);
        EXPECT_FALSE(test::Exists(test::AsideOf(file))) << "the saved file was read back";
    }
    EXPECT_EQ(FileSystem::ReadFile(file).value_or("").find("\n "), std::string::npos) << "saved compact";
}

TEST_F(StoreTest, PlantedLinksAndStaleTemporaries) {
    KeyValueStore store(file, &log);
    store.SetInt("BallColour", 3);
    ASSERT_TRUE(store.Save());
    // Links planted at the names a save once used lead outside the folder; a save must not follow them.
    std::filesystem::path victim = folder / "outside.txt";
    test::WriteText(victim, "precious");
    // The link names are the file's name plus .tmp, with and without this process's id. A save
    // that opened either name would write through the link into the victim.
    for (const std::string& name : {".tmp-" + std::to_string(::getpid()), std::string(".tmp")}) {
        std::filesystem::path planted = file;
        planted += name;
        std::filesystem::create_symlink(victim, planted);
    }
    store.SetInt("BallColour", 5);
    ASSERT_TRUE(store.Save());
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");

    // A save killed before its rename leaves a temporary; the next start removes those whose writer is
    // gone, and leaves a live writer's alone.
    pid_t gone = ::fork();
    // The child leaves through _exit, which skips the exit handlers and buffered output copied
    // from the parent. It must then be waited for: until it is reaped its id still exists as a
    // zombie, and its writer could pass for alive.
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    std::filesystem::path stale = file, staleOld = file, live = file, other = folder / "notes.tmp-1";
    stale += ".tmp-" + std::to_string(gone) + "-Ab12Cd";
    staleOld += ".tmp-" + std::to_string(gone);
    live += ".tmp-1-Zz9999";
    for (const auto& path : {stale, staleOld, live, other}) {
        // The text is cut off in the middle of an object, as an interrupted write would leave it,
        // so the 5 read below can only come from the saved file.
        test::WriteText(path, "{\"BallColour\": ");
    }
    KeyValueStore next(file, &log);
    next.Load();
    EXPECT_EQ(next.GetInt("BallColour"), 5);
    EXPECT_FALSE(test::Exists(stale));
    EXPECT_FALSE(test::Exists(staleOld));
    EXPECT_TRUE(test::Exists(live)) << "process 1 still runs";
    EXPECT_TRUE(test::Exists(other)) << "not a temporary of this file";
}

} // namespace
