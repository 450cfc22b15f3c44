/*
 * Runs threads that take queued runs from the storage, have them judged and record the outcomes,
 * sleeping when the queue is empty. The lock guards stopping and pending, which Wake and Stop set
 * and Work reads; the purge time is an atomic that the threads compete for. Stop is final:
 * stopping is not reset, so threads started afterwards would end at once.
 */
#include "server/VerifierPool.h"

#include <chrono>

namespace zintor::server {

namespace {
constexpr int64_t kMsPerDay = int64_t(24) * 3600 * 1000;
constexpr int kUnavailableWaitMs = 1000;
} // namespace

VerifierPool::VerifierPool(Storage& storage, const RunVerifier& verifier, const ServerConfig& config,
                           ServerLog& log, std::function<int64_t()> clock)
    : storage(storage), verifier(verifier), config(config), log(log), clock(std::move(clock)) {}

VerifierPool::~VerifierPool() {
    Stop();
}

void VerifierPool::Start(int count) {
    for (int i = 0; i < std::max(1, count); ++i) {
        threads.emplace_back([this] { Work(); });
    }
}

void VerifierPool::Wake() {
    {
        std::lock_guard<std::mutex> hold(lock);
        // Counted, not just notified: a wake that comes while every thread is busy is still seen
        // before the next wait.
        ++pending;
    }
    wake.notify_one();
}

void VerifierPool::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Emptied so that the destructor's Stop, after an explicit one, has nothing left to join.
    threads.clear();
}

bool VerifierPool::RunOne() {
    std::unique_ptr<RunJob> job = storage.NextJob();
    if (!job) {
        return false;
    }
    // If this throws, the job is dropped without Finish and its run goes back to the queue.
    RunOutcome outcome = verifier.Verify(job->Run());
    job->Finish(outcome);
    // Counts every recorded outcome, rejections included.
    ++verified;
    if (outcome.status == RunStatus::Rejected) {
        log.Info("run " + job->Run().id + " rejected: " + outcome.reason);
    } else {
        log.Info("run " + job->Run().id + " verified: score " + std::to_string(outcome.score) +
                 (outcome.notRanked.empty() ? ", ranked" : ", not ranked: " + outcome.notRanked));
    }
    if (outcome.flagged) {
        log.Warning("run " + job->Run().id + " (score " + std::to_string(outcome.score) +
                    ") is held for review: its judging is beyond a human's");
    }
    return true;
}

void VerifierPool::PurgeWhenDue() {
    int64_t now = clock();
    int64_t due = nextPurgeMs.load();
    // The exchange lets one thread through when several find the purge due together. The due time
    // starts at 0, so the first look purges.
    if (now < due || !nextPurgeMs.compare_exchange_strong(due, now + kMsPerDay)) {
        return;
    }
    int64_t dropped = storage.PurgeRecordings(now - config.recordingDays * kMsPerDay);
    if (dropped > 0) {
        log.Info("dropped the recordings of " + std::to_string(dropped) + " runs older than " +
                 std::to_string(config.recordingDays) + " days");
    }
}

void VerifierPool::Work() {
    while (true) {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (stopping) {
                return;
            }
        }
        int waitMs = kIdleLookMs;
        try {
            PurgeWhenDue();
            if (RunOne()) {
                // Looks again without waiting, so a backlog is worked off whatever pending says;
                // leftover counts only cost an extra look at an empty queue.
                continue;
            }
        } catch (const StorageUnavailable& e) {
            log.Warning(std::string("the verifier cannot reach the database: ") + e.what());
            waitMs = kUnavailableWaitMs;
        } catch (const std::exception& e) {
            log.Warning(std::string("the verifier failed: ") + e.what());
            waitMs = kUnavailableWaitMs;
        }
        std::unique_lock<std::mutex> hold(lock);
        // The time limit matters even without errors: runs stored by another process bring no Wake
        // here.
        wake.wait_for(hold, std::chrono::milliseconds(waitMs), [this] { return stopping || pending > 0; });
        if (pending > 0) {
            --pending;
        }
    }
}

} // namespace zintor::server
