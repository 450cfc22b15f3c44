#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zintor::server {

/// Runs one program as a child process under limits, for the verifier: CPU seconds, address space and
/// file size (setrlimit in the child), wall time (the child's process group is killed when it is up),
/// and its standard output, which is read into memory up to a cap (the child is killed past it). No
/// shell: the arguments go to execv as they are. Its standard input is /dev/null, its standard error a
/// file.
class ReplayProcess {
public:
    struct Limits {
        double cpuSeconds = 20;
        double wallSeconds = 30;
        size_t memoryBytes = size_t{1024} << 20;
        /// Standard output kept, and the size of any file the child writes.
        size_t outputBytes = size_t{256} << 10;
    };
    enum class End { Exited, Crashed, OverLimit, CannotStart };
    struct Result {
        End end = End::CannotStart;
        int exitStatus = -1;
        std::string output;
        /// Which limit it went over, or the signal that ended it.
        std::string why;
    };

    /// Runs program with args (args[0] is its name) in folder, with the environment given.
    static Result Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, const std::filesystem::path& folder,
                      const Limits& limits);
};

} // namespace zintor::server
