#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace zintor::test {

struct GameRun {
    int status;
    /// stdout and stderr together.
    std::string output;
};

/// Runs the built game binary with these arguments (shell words) and waits for it. shellPrefix runs
/// before it in the same shell (a ulimit, say), which then execs the game; launcher comes before the
/// binary on its command line ("timeout 60 ").
inline GameRun RunGame(const std::string& args, const std::string& shellPrefix = "",
                       const std::string& launcher = "") {
    std::string command = shellPrefix + (shellPrefix.empty() ? "" : " exec ") + launcher +
                          std::string(ZINTOR_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return {-1, "cannot start " + command};
    }
    std::string output;
    std::array<char, 512> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace zintor::test
