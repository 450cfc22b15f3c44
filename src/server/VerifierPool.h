#pragma once

#include "server/RunVerifier.h"
#include "server/ServerLog.h"
#include "server/Storage.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zintor::server {

/// Verifier threads over the queue: each takes a job, replays its run (RunVerifier) and records the
/// outcome. A database that is away leaves the job in the queue and the thread waits and tries again.
/// Wake is called when a run is stored; otherwise the threads look again every kIdleLook. Once a day
/// (and at start) the first thread drops the recordings older than the configuration's days.
class VerifierPool {
public:
    VerifierPool(Storage& storage, const RunVerifier& verifier, const ServerConfig& config, ServerLog& log,
                 std::function<int64_t()> clock);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    /// Starts this many threads (at least 1).
    void Start(int threads);
    void Wake();
    /// The jobs in hand are finished first.
    void Stop();
    /// Takes and judges one job on the calling thread; false when the queue was empty.
    bool RunOne();
    uint64_t Verified() const { return verified; }

    static constexpr int kIdleLookMs = 500;

private:
    void Work();
    void PurgeWhenDue();

    Storage& storage;
    const RunVerifier& verifier;
    const ServerConfig& config;
    ServerLog& log;
    std::function<int64_t()> clock;
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    uint64_t pending = 0;
    std::atomic<uint64_t> verified{0};
    std::atomic<int64_t> nextPurgeMs{0};
};

} // namespace zintor::server
