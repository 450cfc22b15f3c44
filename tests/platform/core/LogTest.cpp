/*
 * Drives the log against real files in scratch folders and checks what is left on disk. Some tests
 * use a Log directly, others start the whole game through RunGame and look at its exit status, its
 * output and the files it made. A Log whose own file is read back lives in an inner block, so it
 * is destroyed before the reading. A file that cannot be read counts as empty text, which fails
 * the comparisons that expect content.
 */
#include "platform/core/Log.h"
#include "harness/RunGame.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/HostileFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zintor;

namespace {

// Overlapping matches count too, because the search goes on one character after each hit: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(LogFile, RotatesPastTheCapAtStartAndWhileWriting) {
    test::ScratchFolder folder("log-rotate");
    auto file = folder.path / "zintor.log", previous = folder.path / "zintor.log.1";
    test::WriteText(previous, "the oldest log");
    // Nine bytes over the cap, so the next start has to move it to zintor.log.1, where it replaces
    // the oldest log.
    test::WriteText(file, "last run\n" + std::string(Log::kMaxFileBytes, 'x'));
    {
        Log log;
        ASSERT_TRUE(log.SetFile(file));
        log.Info("this run");
    }
    EXPECT_EQ(FileSystem::ReadFile(file).value_or(""), "info: this run\n");
    EXPECT_EQ(FileSystem::ReadFile(previous).value_or("").substr(0, 8), "last run") << "two logs are kept";

    {
        Log log; // under the cap: appended to
        ASSERT_TRUE(log.SetFile(file));
        log.Info("next run");
        const std::string line(1000, 'y');
        // With "info: " and the newline a line takes 1007 bytes, 1,107,700 in all. This must
        // rotate just once: a second time would push the two short lines checked below out of
        // zintor.log.1.
        for (int i = 0; i < 1100; ++i) { // a little over 1 MiB
            log.Info(line);
        }
    }
    EXPECT_LE(std::filesystem::file_size(file), Log::kMaxFileBytes);
    // The extra 1100 bytes leave room for one whole line of 1007 that crosses the cap.
    EXPECT_LE(std::filesystem::file_size(previous), Log::kMaxFileBytes + 1100);
    EXPECT_EQ(FileSystem::ReadFile(previous).value_or("").substr(0, 30), "info: this run\ninfo: next run\n");
}

TEST(LogFile, APlantedLinkIsNotFollowed) {
    test::ScratchFolder folder("log-link");
    auto victim = folder.path / "victim", file = folder.path / "zintor.log";
    test::WriteText(victim, "precious");
    std::filesystem::create_symlink(victim, file);
    Log log;
    log.SetQuiet(true);
    EXPECT_FALSE(log.SetFile(file));
    log.Warning("something");
    EXPECT_EQ(FileSystem::ReadFile(victim).value_or(""), "precious");
}

TEST(LogFile, WhatIsNotAFileInTheLogsPlaceIsNeverWaitedOnAndTheGamePlaysOn) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& data)> plant;
        std::string environment; // the per-user folders, where the case needs them instead of --data-dir
    };
    const Case cases[] = {
        {"a FIFO", [](auto& d) { ::mkfifo((d / "zintor.log").c_str(), 0644); }, ""},
        {"a folder", [](auto& d) { std::filesystem::create_directories(d / "zintor.log" / "inside"); }, ""},
        {"a folder where the log rotates to",
         [](auto& d) {
             // Being over the cap, the log has to rotate, but a folder with something in it can be
             // neither replaced by renaming a file onto it nor removed as empty.
             test::WriteText(d / "zintor.log", std::string(Log::kMaxFileBytes + 10, 'x'));
             std::filesystem::create_directories(d / "zintor.log.1" / "inside");
         },
         ""},
        {"a state folder that cannot be made", [](auto& d) { test::WriteText(d / "state", "a file"); },
         "XDG_STATE_HOME=DATA/state/below"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder("log-hostile");
        c.plant(folder.path);
        std::string snapshot = test::Snapshot(folder.path / "zintor.log");
        // A case with its own environment goes without --data-dir, which would put the log in that
        // folder and leave the state folder untried.
        std::string where = c.environment.empty() ? " --data-dir " + folder.path.string() : "";
        std::string environment = "HOME=" + folder.path.string() +
                                  " XDG_CONFIG_HOME=" + folder.path.string() +
                                  "/config XDG_DATA_HOME=" + folder.path.string() + "/data " + c.environment;
        // DATA stands for the scratch folder, whose path is known only now: for /tmp/a,
        // "=DATA/state/below" becomes "=/tmp/a/state/below". The equals sign in the search keeps
        // XDG_DATA_HOME from matching.
        if (size_t at = environment.find("=DATA/"); at != std::string::npos) {
            environment.replace(at + 1, 4, folder.path.string());
        }
        // A FIFO once held the start for ever: the run is bounded from outside.
        test::GameRun run =
            test::RunGame("--headless --frames 5" + where, "export " + environment + ";", "timeout 60 ");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("playing on without one"), std::string::npos) << run.output;
        EXPECT_EQ(test::Snapshot(folder.path / "zintor.log"), snapshot) << "left as it was";
    }
}

TEST(LogFile, ControlCharactersInALineAreEscapedSoNoLineCanBeForged) {
    test::ScratchFolder folder("log-escape");
    auto file = folder.path / "zintor.log";
    {
        Log log;
        log.SetQuiet(true);
        ASSERT_TRUE(log.SetFile(file));
        const char line[] = "name \"Eve\nwarning: forged\0cut\x1b[2J\\n\"";
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end; the minus one drops the literal's own terminator.
        log.Warning(std::string(line, sizeof line - 1));
    }
    EXPECT_EQ(FileSystem::ReadFile(file).value_or(""),
              "warning: name \"Eve\\nwarning: forged\\x00cut\\x1b[2J\\\\n\"\n");
}

TEST(LogFile, ARepeatedWarningIsSaidOnceAMinute) {
    test::ScratchFolder folder("log-repeat");
    auto file = folder.path / "zintor.log";
    double now = 1000;
    {
        Log log;
        log.SetQuiet(true);
        log.SetClock([&now] { return now; });
        ASSERT_TRUE(log.SetFile(file));
        for (int i = 0; i < 5; ++i, now += 10) {
            log.Warning("game services not saved");
        }
        log.Warning("another warning");
        // The first warning, at 1000, was written and the four at 1010 to 1040 were held back.
        // Exactly kRepeatSeconds after the first it is written again with the 4 added, and the one
        // right after it is held back: 2 in the file, 8 kept with the other warning.
        now = 1000 + Log::kRepeatSeconds;
        log.Warning("game services not saved");
        log.Warning("game services not saved");
        EXPECT_EQ(log.Warnings().size(), 8u) << "every warning is still kept for tools";
    }
    std::string text = FileSystem::ReadFile(file).value_or("");
    EXPECT_EQ(Count(text, "game services not saved"), 2u) << text;
    EXPECT_EQ(Count(text, "(4 more times since it was last said)"), 1u) << text;
    EXPECT_EQ(Count(text, "another warning"), 1u) << text;
}

TEST(LogFile, TheGameLogsInTheStateFolderOrTheDataDir) {
    test::ScratchFolder folder("log-place");
    const std::string home = folder.path.string();
    std::string xdg = "HOME=" + home + " XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home +
                      "/config XDG_STATE_HOME=" + home + "/state";
    test::GameRun run = test::RunGame("--headless --frames 2", xdg);
    ASSERT_EQ(run.status, 0) << run.output;
    auto log = folder.path / "state" / "zintor" / "zintor.log";
    EXPECT_TRUE(std::filesystem::exists(log));
    EXPECT_NE(run.output.find(log.string()), std::string::npos) << "its path is printed at start";

    // The XDG folders are still set as before, so this shows that --data-dir wins over them.
    run = test::RunGame("--headless --frames 2 --data-dir " + home + "/dir", xdg);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder.path / "dir" / "zintor.log"));
}

} // namespace
