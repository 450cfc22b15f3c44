// A window asked for larger than the screen opens at the largest size the screen shows, same shape.
#include "harness/RunGame.h"
#include "platform/storage/HostileFiles.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zintor;

namespace {

/// An X server with one small screen, for as long as it lives.
class SmallScreen {
public:
    SmallScreen() {
        int fds[2];
        if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::pipe(fds) != 0) {
            return;
        }
        server = ::fork();
        if (server == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            // -noreset: SDL opens and closes a first connection to probe the display, and a
            // server that resets after its last client writes its number to the pipe again.
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0",
                    "800x600x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        readEnd = fds[0]; // kept open while the server lives, so a later write never kills it
        char number[16] = {};
        ssize_t got;
        do {
            got = ::read(readEnd, number, sizeof number - 1); // the server writes it once it is ready
        } while (got < 0 && errno == EINTR);
        if (got > 0) {
            display = ":" + std::string(number, size_t(got - (number[got - 1] == '\n')));
        }
    }
    ~SmallScreen() {
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        if (readEnd >= 0) {
            ::close(readEnd);
        }
    }
    pid_t server = -1;
    int readEnd = -1;
    std::string display;
};

TEST(WindowFit, AWindowLargerThanTheScreenIsShrunkToFit) {
    SmallScreen screen;
    if (screen.display.empty()) {
        GTEST_SKIP() << "no Xvfb";
    }
    test::ScratchFolder folder("window-fit");
    auto png = folder.path / "shot.png";
    test::GameRun run = test::RunGame("--window 1000x2000 --frames 3 --screenshot " + png.string() +
                                          " --data-dir " + folder.path.string(),
                                      "DISPLAY=" + screen.display + " SDL_VIDEODRIVER=x11");
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(png, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto big = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    int width = big(16), height = big(20);
    EXPECT_LE(height, 600);
    EXPECT_GE(height, 500) << "as large as the screen allows";
    EXPECT_EQ(height, width * 2) << "still portrait, same shape";
}

} // namespace
