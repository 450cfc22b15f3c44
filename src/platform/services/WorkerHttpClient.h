#pragma once

#ifndef __EMSCRIPTEN__

#include "platform/services/ServerHttpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class ClientImpl;
class Client;
} // namespace httplib

namespace zintor {

/// The desktop's HTTP client: cpp-httplib on one worker thread, one request at a time in the order
/// they were sent, a fresh connection for each (a server that misbehaved leaves nothing behind). Poll
/// also cuts off a request that has run past its total time, whatever stage it is in.
class WorkerHttpClient : public ServerHttpClient {
public:
    WorkerHttpClient(ServerAddress address, HttpLimits limits);
    /// Stops the request under way at once and answers nothing more.
    ~WorkerHttpClient() override;

    void Send(HttpRequest request, Done onDone) override;
    void Poll() override;
    size_t Pending() const override { return handlers.size(); }

private:
    struct Job {
        uint64_t id;
        HttpRequest request;
    };
    struct Answer {
        uint64_t id;
        HttpResponse response;
    };
    struct Handler {
        uint64_t id;
        Done onDone;
    };
    void Work();
    HttpResponse Perform(const HttpRequest& request);
    void CutOffOverdue();

    // Main thread only.
    uint64_t nextId = 1;
    std::vector<Handler> handlers;
    std::vector<Answer> answering;
    // Shared with the worker, under mutex.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> todo;
    std::vector<Answer> answered;
    bool stopping = false;
    /// The connection under way, so that Poll and the destructor can cut it off.
    httplib::Client* current = nullptr;
    std::chrono::steady_clock::time_point currentDeadline;
    std::thread worker;
};

} // namespace zintor

#endif
