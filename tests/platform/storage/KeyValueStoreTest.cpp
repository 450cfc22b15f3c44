#include "platform/storage/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace zintor;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("zintor-store-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        file = folder / "settings.json";
        log.SetQuiet(true);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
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

TEST_F(StoreTest, CorruptFileGivesEmptyStoreIsMovedAsideAndNamed) {
    const std::vector<std::string> corrupt = {"{not json", "[1, 2]", "{\"a\": 1.5}", "{\"a\": [1]}", ""};
    for (const auto& text : corrupt) {
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(FileSystem::WriteFileAtomically(file, text));
        KeyValueStore store(file, &log);
        store.Load();
        EXPECT_FALSE(store.HasKey("a")) << text;
        std::filesystem::path aside = file;
        aside += ".corrupt-1";
        EXPECT_TRUE(FileSystem::Exists(aside)) << text;
        EXPECT_EQ(FileSystem::ReadFile(aside).value_or(""), text) << "kept as it was";
        EXPECT_FALSE(FileSystem::Exists(file));
        ASSERT_FALSE(log.Warnings().empty());
        EXPECT_NE(log.Warnings().back().find(file.string()), std::string::npos);
        EXPECT_NE(log.Warnings().back().find(aside.string()), std::string::npos);
    }
}

TEST_F(StoreTest, FailedSaveLeavesTheOldFileAndWarns) {
    KeyValueStore store(file, &log);
    store.SetInt("BallColour", 3);
    ASSERT_TRUE(store.Save());
    // A folder where the temporary file should go makes the write fail.
    std::filesystem::path blocker = file;
    blocker += ".tmp-" + std::to_string(::getpid());
    std::filesystem::create_directories(blocker / "x");
    store.SetInt("BallColour", 5);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(log.Warnings().empty());
    KeyValueStore reread(file, &log);
    reread.Load();
    EXPECT_EQ(reread.GetInt("BallColour"), 3);
}

} // namespace
