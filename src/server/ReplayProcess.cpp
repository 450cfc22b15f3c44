/*
 * Runs a program in a forked child, gathers its standard output through a pipe, then reaps it and
 * sorts out how it ended. The parent watches wall time and output size, while the kernel enforces
 * the limits that the child sets on itself before exec. One deadline covers both the reading and
 * the waiting, and overLimit carries the parent's decision to kill from either loop through to the
 * result.
 */
#include "server/ReplayProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zintor::server {

namespace {

// The null-terminated array that execve takes. The pointers lead into the strings themselves, so
// these must outlive the array and stay unchanged.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// Soft and hard limit are the same, so an unprivileged child cannot raise its own limit again.
void SetLimit(int resource, rlim_t value) {
    rlimit limit{value, value};
    setrlimit(resource, &limit);
}

/// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void StartChild(const char* program, char** argv, char** envp, const char* folder, int outFd,
                             const ReplayProcess::Limits& limits) {
    // The child leads a process group of its own, so the parent's kill(-pid) also reaches
    // processes it starts.
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    if (chdir(folder) != 0 || in < 0) {
        _exit(126);
    }
    // Opened after chdir, so the file lands in the run's folder.
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    // The copy made by dup2 does not carry close-on-exec, so standard output survives the exec
    // while the pipe's original ends close.
    dup2(outFd, 1);
    if (err >= 0) {
        dup2(err, 2);
    }
    // setrlimit takes whole seconds, so a fraction is rounded up: 1.5 becomes 2, and 20 stays 20.
    auto cpu = rlim_t(limits.cpuSeconds + 0.999);
    SetLimit(RLIMIT_CPU, cpu);
    SetLimit(RLIMIT_AS, rlim_t(limits.memoryBytes));
    SetLimit(RLIMIT_FSIZE, rlim_t(limits.outputBytes));
    SetLimit(RLIMIT_CORE, 0);
    SetLimit(RLIMIT_NPROC, 4096);
    execve(program, argv, envp);
    // Reached only when execve fails; Run reads 127, like the 126 above, as CannotStart.
    _exit(127);
}

} // namespace

ReplayProcess::Result ReplayProcess::Run(const std::filesystem::path& program,
                                         const std::vector<std::string>& args,
                                         const std::vector<std::string>& environment,
                                         const std::filesystem::path& folder, const Limits& limits) {
    Result result;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.why = std::string("no pipe: ") + std::strerror(errno);
        return result;
    }
    // All strings and pointer arrays are built before the fork, because allocating in the child
    // could deadlock on a lock that another thread held at that moment.
    std::vector<std::string> argStrings = args;
    std::vector<std::string> envStrings = environment;
    std::vector<char*> argv = Pointers(argStrings);
    std::vector<char*> envp = Pointers(envStrings);
    std::string programText = program.string();
    std::string folderText = folder.string();
    pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        result.why = std::string("cannot fork: ") + std::strerror(errno);
        return result;
    }
    if (pid == 0) {
        StartChild(programText.c_str(), argv.data(), envp.data(), folderText.c_str(), pipeFds[1], limits);
    }
    // The parent must drop its write end, or read would never report the end of the output.
    close(pipeFds[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.wallSeconds);
    auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                     std::chrono::steady_clock::now())
            .count();
    };
    bool overLimit = false;
    char buffer[16 * 1024];
    while (true) {
        long wait = left();
        if (wait <= 0) {
            overLimit = true;
            result.why = "wall time";
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        int ready = poll(&p, 1, int(wait));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            continue; // the deadline check above ends it
        }
        ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // the child closed its output: it is ending
        }
        // Checked before the append, so the kept output never passes the cap; exactly outputBytes
        // is still allowed.
        if (result.output.size() + size_t(got) > limits.outputBytes) {
            overLimit = true;
            result.why = "output";
            break;
        }
        result.output.append(buffer, size_t(got));
    }
    close(pipeFds[0]);
    if (overLimit) {
        // The group goes first, then the child by its own id, in case it has not reached setpgid
        // yet.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (true) {
        // After a kill the wait may block, as SIGKILL cannot be ignored. Otherwise it polls about
        // every millisecond, so a child that closed its output but runs on still meets the
        // deadline.
        pid_t done = waitpid(pid, &status, overLimit ? 0 : WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            result.why = "lost the child";
            return result;
        }
        if (overLimit || left() <= 0) {
            if (!overLimit) {
                overLimit = true;
                result.why = "wall time";
            }
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            continue;
        }
        usleep(1000);
    }
    if (overLimit) {
        kill(-pid, SIGKILL); // anything the child left behind in its group
        result.end = End::OverLimit;
        return result;
    }
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
        result.end = result.exitStatus == 127 || result.exitStatus == 126 ? End::CannotStart : End::Exited;
        if (result.end == End::CannotStart) {
            result.why = "cannot start " + programText;
        }
        return result;
    }
    int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // SIGKILL counts as a limit because the kernel sends it at the hard CPU limit, which here
    // equals the soft one.
    if (signal == SIGXCPU || signal == SIGXFSZ || (signal == SIGKILL)) {
        result.end = End::OverLimit;
        result.why = signal == SIGXCPU ? "CPU time" : signal == SIGXFSZ ? "file size" : "killed";
    } else {
        result.end = End::Crashed;
        result.why = std::string("signal ") + strsignal(signal);
    }
    return result;
}

} // namespace zintor::server
