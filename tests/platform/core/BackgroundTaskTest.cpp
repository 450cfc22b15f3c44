/*
 * Checks how BackgroundTask runs a piece of work and reports success, failure or an exception. The
 * same cases run on a thread and in place, and after Wait both ways must give the same answers. A
 * second test holds the work back with an atomic flag, to observe a task that is certainly
 * unfinished and a destructor that has to wait.
 */
#include "platform/core/BackgroundTask.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace zintor;

namespace {

TEST(BackgroundTask, ReportsTheOutcomeOfItsWorkOnceDoneThreadedOrNot) {
    struct Case {
        const char* name;
        BackgroundTask::Work work;
        bool succeeds;
        std::string error;
    };
    const Case cases[] = {
        {"success", [](std::string&) { return true; }, true, ""},
        {"failure with a reason",
         [](std::string& e) {
             e = "disk full";
             return false;
         },
         false, "disk full"},
        {"failure without one", [](std::string&) { return false; }, false,
         "failed for a reason it did not give"},
        {"an exception", [](std::string&) -> bool { throw std::runtime_error("bad"); }, false, "bad"},
    };
    for (const Case& c : cases) {
        for (bool threaded : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (threaded ? ", threaded" : ", in place"));
            BackgroundTask task(c.work, threaded);
            if (!threaded) {
                EXPECT_TRUE(task.IsDone()) << "without a thread the work is done inside the constructor";
            }
            // Waiting must also be harmless when the work was done in place.
            task.Wait();
            EXPECT_TRUE(task.IsDone());
            EXPECT_EQ(task.Succeeded(), c.succeeds);
            EXPECT_EQ(task.Failed(), !c.succeeds);
            EXPECT_EQ(task.Error(), c.error);
        }
    }
}

TEST(BackgroundTask, RunsOffTheCallingThreadAndIsWaitedForWhenItGoes) {
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    // This needs no atomic: it is read after the destructor has waited for the thread that writes
    // it.
    std::thread::id worker;
    {
        BackgroundTask task([&](std::string&) {
            worker = std::this_thread::get_id();
            // The work cannot finish before release is set, so the checks on the unfinished task
            // do not depend on timing.
            while (!release) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            finished = true;
            return true;
        });
        EXPECT_FALSE(task.IsDone()) << "the caller was not held up";
        EXPECT_EQ(task.Error(), "") << "nothing is read before the work is done";
        // This must come before the scope closes, or the destructor would wait for ever.
        release = true;
    } // the destructor waits
    EXPECT_TRUE(finished);
    EXPECT_NE(worker, std::this_thread::get_id());
}

} // namespace
