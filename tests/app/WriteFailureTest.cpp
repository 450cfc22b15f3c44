// Files the player asks the game to write: a failed write is a failed run, and a recording cut short by
// a kill is still a readable WAV.
#include "harness/RunGame.h"
#include "platform/audio/WavReader.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/HostileFiles.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zintor;

namespace {

TEST(WriteFailure, AFullDiskFailsTheRunAndNamesTheFile) {
    test::ScratchFolder folder("full-disk");
    const std::string data = " --data-dir " + folder.path.string();
    struct Case {
        std::string flags;
        std::string file;
        bool removed; // nothing is left under the name that could pass for the file asked for
    };
    const std::vector<Case> cases = {
        {"--frames 3 --screenshot ", "shot.png", true},
        {"--headless --autoplay perfect --max-segments 5 --trace ", "run.trace", false},
        {"--headless --frames 120 --audio-out ", "run.wav", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        std::string file = (folder.path / c.file).string();
        // No file may grow past 512 bytes: every write beyond fails as on a full disk.
        test::GameRun run = test::RunGame(c.flags + file + data, "trap '' XFSZ; ulimit -f 1;");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(file), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("screenshot written"), std::string::npos) << run.output;
        if (c.removed) {
            EXPECT_FALSE(test::Exists(file)) << "a failed picture leaves no empty file";
        }
    }
}

TEST(WriteFailure, AHangUpOrATerminateSavesAsACleanExitDoes) {
    struct Case {
        const char* name;
        int signal;
        std::string flags;
    };
    const Case cases[] = {
        {"SIGTERM headless", SIGTERM, "--headless"},
        {"SIGHUP headless", SIGHUP, "--headless --autoplay human"},
        {"SIGTERM in a window", SIGTERM, ""},
        {"SIGHUP in a window", SIGHUP, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder("stop-signal");
        auto settings = folder.path / "settings.json", log = folder.path / "zintor.log";
        pid_t game = ::fork();
        if (game == 0) {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            std::string command = std::string("exec ") + ZINTOR_BINARY + " " + c.flags + " --data-dir " +
                                  folder.path.string() + " >/dev/null 2>&1";
            ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
            ::_exit(127);
        }
        // Signalled once it runs (its log is opened after the handlers are in place), then given 20 s.
        auto started = std::chrono::steady_clock::now();
        auto since = [&started] { return std::chrono::steady_clock::now() - started; };
        while (since() < std::chrono::seconds(20) && !FileSystem::IsRegularFile(log)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(game, c.signal);
        int status = 0;
        while (::waitpid(game, &status, WNOHANG) == 0 && since() < std::chrono::seconds(40)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (::waitpid(game, &status, WNOHANG) == 0) {
            ::kill(game, SIGKILL);
            ::waitpid(game, &status, 0);
            ADD_FAILURE() << "the game did not stop";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_TRUE(FileSystem::IsRegularFile(settings)) << "the settings were saved on the way out";
    }
}

TEST(WriteFailure, AKilledRecordingIsAWavOfWhatWasMixed) {
    test::ScratchFolder folder("killed-recording");
    std::string wav = (folder.path / "run.wav").string();
    std::string data = folder.path.string();
    pid_t game = ::fork();
    if (game == 0) {
        ::execl(ZINTOR_BINARY, ZINTOR_BINARY, "--headless", "--data-dir", data.c_str(), "--audio-out",
                wav.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Killed once two seconds of sound are on the disk (however slowly this build runs), well before
    // the recording would end by itself.
    constexpr uintmax_t kTwoSeconds = 2 * 48000 * 4;
    for (int waited = 0; waited < 600; ++waited) {
        std::error_code ec;
        if (std::filesystem::file_size(wav, ec) > kTwoSeconds && !ec) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    std::string error;
    auto sound = WavReader::Read(wav, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_GE(sound->Frames(), 48000u) << "at least the first second is counted in the header";
}

} // namespace
