// A game killed in the middle of saving: every file left behind is the old one or the new one, whole,
// and the next start leaves no temporary behind.
#include "platform/core/Log.h"
#include "platform/services/LocalGameServices.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/HostileFiles.h"
#include "platform/storage/JsonFile.h"
#include "platform/storage/KeyValueStore.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zintor;

namespace {

/// Saves both files over and over, each time with a count one higher than the one it found.
[[noreturn]] void SaveForEver(const std::filesystem::path& folder) {
    Log log;
    log.SetQuiet(true);
    KeyValueStore settings(folder / "settings.json", &log);
    settings.Load();
    LocalGameServices services(folder / "services.json", log);
    for (int count = settings.GetInt("Count", 0) + 1; count < 1000000; ++count) {
        settings.SetInt("Count", count);
        settings.SetString("Padding", std::string(size_t(count % 97) * 50, 'x')); // sizes vary
        settings.Save();
        services.WriteCloudHighScore(count);
        services.SaveCloudData();
    }
    ::_exit(0);
}

int CountIn(const std::filesystem::path& file, const char* key) {
    std::optional<std::string> text = FileSystem::ReadFile(file);
    std::string why;
    std::optional<nlohmann::json> document = text ? JsonFile::ParseObject(*text, &why) : std::nullopt;
    EXPECT_TRUE(document) << file << ": " << why;
    if (!document || !document->contains(key) || !(*document)[key].is_number_integer()) {
        ADD_FAILURE() << file << " has no " << key;
        return -1;
    }
    return (*document)[key].get<int>();
}

TEST(CrashSafety, AKillDuringASaveLeavesTheOldFileOrTheNewOne) {
    test::ScratchFolder folder("crash-safety");
    std::mt19937 random(13);
    // A save syncs the file and its folder (some 20 ms on a disk): the waits span a few of them.
    std::uniform_int_distribution<int> wait(500, 80000);
    int lastCount = 0, lastHighScore = 0;
    for (int kill = 0; kill < 100; ++kill) {
        pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            SaveForEver(folder.path);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
        if (!std::filesystem::exists(folder.path / "services.json")) {
            continue; // killed before its first save ever finished
        }
        int count = CountIn(folder.path / "settings.json", "Count");
        int highScore = CountIn(folder.path / "services.json", "highScore");
        EXPECT_GE(count, lastCount) << "kill " << kill << ": a save never goes back to an older file";
        EXPECT_GE(highScore, lastHighScore) << "kill " << kill;
        lastCount = count;
        lastHighScore = highScore;
    }
    EXPECT_GT(lastCount, 20) << "the saver got far enough to be killed mid-save many times";

    Log log;
    log.SetQuiet(true);
    KeyValueStore next(folder.path / "settings.json", &log);
    next.Load();
    LocalGameServices nextServices(folder.path / "services.json", log);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path() << " was left by a killed save";
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    EXPECT_TRUE(log.Warnings().empty());
}

} // namespace
