/*
 * Starts a program with its standard error in a pipe, and reaps it. The constructor leaves either
 * a pid with the pipe's reading end, or both at -1. Read drains that end; Stop ends in Wait, which
 * resets both, so a second Stop or the destructor after it does nothing.
 */
#include "launch/ChildProcess.h"

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace zintor::bench {

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int ends[2];
    if (argv.empty() || pipe(ends) != 0) {
        return;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        execv(args[0], args.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent held this end open, Read would never see the stream end.
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return;
    }
    errors = ends[0];
}

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Read(std::string& output) {
    if (errors < 0) {
        return false;
    }
    char buffer[4096];
    ssize_t n = read(errors, buffer, sizeof buffer);
    if (n <= 0) {
        return false;
    }
    output.append(buffer, size_t(n));
    return true;
}

void ChildProcess::Stop() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        Wait();
    }
}

rusage ChildProcess::Wait() {
    rusage usage{};
    if (errors >= 0) {
        close(errors);
        errors = -1;
    }
    if (pid > 0) {
        int status = 0;
        wait4(pid, &status, 0, &usage);
        pid = -1;
    }
    return usage;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace zintor::bench
