#pragma once

#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace zintor::bench {

/// A program the benchmarks start as a process of its own, with its standard error into a pipe that
/// they read as it comes (the figures it prints, the line that marks its first frame).
class ChildProcess {
public:
    /// Starts argv (the program's path first). Running() is false when no pipe or process could be had.
    explicit ChildProcess(const std::vector<std::string>& argv);
    /// Stops it when it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running() const { return pid > 0; }
    /// Waits for more of its standard error and appends it to output; false once it has closed it.
    bool Read(std::string& output);
    /// Stops it at once (SIGTERM) and waits for it.
    void Stop();
    /// Waits for its end: the kernel's count of what it used (its peak resident memory).
    rusage Wait();

private:
    pid_t pid = -1;
    int errors = -1; ///< our end of the pipe
};

/// The middle value (the upper of the two middle ones for an even count); -1 for none.
double Median(std::vector<double> values);

} // namespace zintor::bench
