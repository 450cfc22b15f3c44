#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zintor::test {

/// zintor-server as a process of its own, serving on an ephemeral loopback port (read from its first
/// line), killed when the object goes if it is still running.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        args.insert(args.begin(), ZINTOR_SERVER_BINARY);
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::vector<char*> argv;
            for (std::string& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        output = fdopen(out[0], "r");
        char line[512];
        // The server prints its database line, then the line with the address it serves on (a verifier:
        // the line with its workers).
        for (int i = 0; i < 4 && output && std::fgets(line, sizeof line, output); ++i) {
            std::string text = line;
            if (text.find("verifying with") != std::string::npos) {
                break;
            }
            size_t at = text.find("http://127.0.0.1:");
            if (at != std::string::npos) {
                port = std::stoi(text.substr(at + 17));
                break;
            }
        }
    }
    ~ServerProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output) {
            std::fclose(output);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Sends the signal and waits (at most timeoutSeconds) for the end; the exit status, or -1 when it
    /// did not end (it is then killed) and -2 for an end by a signal.
    int Stop(int signal, double timeoutSeconds = 10) {
        kill(pid, signal);
        for (int i = 0; i < int(timeoutSeconds * 100); ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            usleep(10000);
        }
        return -1;
    }

    /// Runs zintor-server with these arguments to its end; its exit status.
    static int RunToEnd(const std::string& args) {
        int status =
            std::system((std::string(ZINTOR_SERVER_BINARY) + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid = -1;
    int port = -1;
    std::FILE* output = nullptr;
};

} // namespace zintor::test
