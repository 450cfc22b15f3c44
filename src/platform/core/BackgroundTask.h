#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace zintor {

/// One piece of work done off the main thread: started on a thread of its own, with a completion flag
/// that the main thread polls once a frame. The work shares nothing with the main thread but what it
/// was given (moved into it) and the result it reports. Where the build has no threads (a web build
/// without them), or a thread cannot be started, the work runs inside the constructor, so the flag is
/// already set when it returns. The destructor waits for the work: a task never outlives its owner.
class BackgroundTask {
public:
    /// The work: true when it succeeded; on failure it says why in error.
    using Work = std::function<bool(std::string& error)>;

    /// Starts the work at once; threaded false runs it here, on the calling thread.
    explicit BackgroundTask(Work work, bool threaded = kThreadsAvailable);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    /// The work has finished; its result and error are then safe to read.
    bool IsDone() const { return done.load(std::memory_order_acquire); }
    /// Finished and succeeded.
    bool Succeeded() const { return IsDone() && succeeded; }
    /// Finished and failed.
    bool Failed() const { return IsDone() && !succeeded; }
    /// Why it failed; empty until it has.
    std::string Error() const { return IsDone() ? error : std::string(); }
    /// Waits until the work has finished.
    void Wait();

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kThreadsAvailable = false;
#else
    static constexpr bool kThreadsAvailable = true;
#endif

private:
    void Run();

    Work work;
    bool succeeded = false;
    std::string error;
    std::atomic<bool> done{false};
    std::thread thread;
};

} // namespace zintor
