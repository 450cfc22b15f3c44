#include "platform/core/BackgroundTask.h"

#include <exception>
#include <system_error>

namespace zintor {

BackgroundTask::BackgroundTask(Work w, bool threaded) : work(std::move(w)) {
    if (threaded) {
        try {
            thread = std::thread([this] { Run(); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had (a process at its limit): the work is still done, only not in parallel.
        }
    }
    Run();
}

BackgroundTask::~BackgroundTask() {
    Wait();
}

void BackgroundTask::Wait() {
    if (thread.joinable()) {
        thread.join();
    }
}

void BackgroundTask::Run() {
    try {
        succeeded = work ? work(error) : false;
        if (!work) {
            error = "nothing to do";
        }
    } catch (const std::exception& e) {
        succeeded = false;
        error = e.what();
    }
    if (!succeeded && error.empty()) {
        error = "failed for a reason it did not give";
    }
    work = nullptr; // what the work held goes on the thread that used it
    done.store(true, std::memory_order_release);
}

} // namespace zintor
