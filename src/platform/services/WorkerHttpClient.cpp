/*
 * Runs HTTP requests on one worker thread and hands the answers back on the thread that polls.
 * Send keeps the callback under an id and queues a job; Work takes jobs in order, performs each
 * without holding the lock and queues its answer; Poll finds the callback by id and calls it. The
 * current client lives on Perform's stack, so the pointer to it is set, used from other threads
 * and cleared only under the mutex.
 */
#ifndef __EMSCRIPTEN__

#include "platform/services/WorkerHttpClient.h"

#include <algorithm>
#include <httplib.h>

namespace zintor {

namespace {
using Clock = std::chrono::steady_clock;

/// Seconds as the (seconds, microseconds) pair the library takes.
void SplitSeconds(double seconds, time_t& whole, time_t& micro) {
    // The floor keeps a zero or negative limit from giving a zero or negative pair; 1.25 becomes 1
    // and 250000.
    seconds = std::max(seconds, 0.001);
    whole = time_t(seconds);
    micro = time_t((seconds - double(whole)) * 1e6);
}

std::optional<int> RetryAfter(const httplib::Response& response) {
    if (!response.has_header("Retry-After")) {
        return std::nullopt;
    }
    std::string value = response.get_header_value("Retry-After");
    // Nine digits at most keep the value within a 32-bit int, so stoi cannot throw.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt; // a date, or nonsense: the caller's own back-off applies
    }
    return std::stoi(value);
}
} // namespace

// The thread is the last member declared, so the mutex, queues and flags exist before Work first
// touches them.
WorkerHttpClient::WorkerHttpClient(ServerAddress address, HttpLimits limits)
    : ServerHttpClient(std::move(address), limits), worker([this] { Work(); }) {}

WorkerHttpClient::~WorkerHttpClient() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        // Under the same lock as the flag: either the client is already published and is stopped
        // here, or Perform sees the flag before publishing it. Jobs still queued are dropped.
        if (current) {
            current->stop();
        }
    }
    wake.notify_all();
    worker.join();
}

void WorkerHttpClient::Send(HttpRequest request, Done onDone) {
    uint64_t id = nextId++;
    handlers.push_back({id, std::move(onDone)});
    {
        std::lock_guard lock(mutex);
        todo.push_back({id, std::move(request)});
    }
    wake.notify_one();
}

void WorkerHttpClient::Poll() {
    // A job's handler stays until its answer is delivered, so no handlers means nothing to cut off
    // or hand on.
    if (handlers.empty()) {
        return;
    }
    CutOffOverdue();
    {
        std::lock_guard lock(mutex);
        // The swap keeps the lock short, and callbacks run without it, so they can call Send,
        // which takes the same mutex.
        answering.swap(answered);
    }
    for (Answer& answer : answering) {
        auto handler = std::find_if(handlers.begin(), handlers.end(),
                                    [&](const Handler& h) { return h.id == answer.id; });
        if (handler == handlers.end()) {
            continue;
        }
        // Moved out and erased before the call: a callback that sends again may grow the vector
        // and invalidate the iterator.
        Done onDone = std::move(handler->onDone);
        handlers.erase(handler);
        onDone(answer.response);
    }
    answering.clear();
}

void WorkerHttpClient::CutOffOverdue() {
    std::lock_guard lock(mutex);
    if (current && Clock::now() > currentDeadline) {
        current->stop();
    }
}

void WorkerHttpClient::Work() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !todo.empty(); });
        if (stopping) {
            return;
        }
        Job job = std::move(todo.front());
        todo.pop_front();
        // Perform takes the mutex itself, and Send and Poll would otherwise wait for the whole
        // transfer.
        lock.unlock();
        HttpResponse response = Perform(job.request);
        lock.lock();
        answered.push_back({job.id, std::move(response)});
    }
}

HttpResponse WorkerHttpClient::Perform(const HttpRequest& request) {
    // One deadline for the whole exchange. The library's read and write timeouts apply to single
    // waits, so an answer that trickles in could outlast them.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::microseconds(int64_t(limits.totalSeconds * 1e6));
    httplib::Client client(address.origin);
    HttpResponse result;
    if (!client.is_valid()) {
        result.failure = "the server address cannot be used";
        return result;
    }
    time_t whole = 0, micro = 0;
    SplitSeconds(limits.connectSeconds, whole, micro);
    client.set_connection_timeout(whole, micro);
    SplitSeconds(limits.totalSeconds, whole, micro);
    client.set_read_timeout(whole, micro);
    client.set_write_timeout(whole, micro);
    // A redirect comes back as its own status; the request is not sent on to another address.
    client.set_follow_location(false);
    client.set_keep_alive(false);
    {
        std::lock_guard lock(mutex);
        if (stopping) {
            result.failure = "stopped";
            return result;
        }
        current = &client;
        currentDeadline = deadline;
    }

    httplib::Request req;
    req.method = request.method;
    req.path = address.prefix + request.path;
    if (!request.bearer.empty()) {
        req.headers.emplace("Authorization", "Bearer " + request.bearer);
    }
    req.headers.emplace("Accept", "application/json");
    if (!request.body.empty()) {
        req.body = request.body;
        req.headers.emplace("Content-Type", "application/json");
    }
    bool tooLarge = false;
    std::string body;
    req.response_handler = [&](const httplib::Response& head) {
        if (head.has_header("Content-Length")) {
            std::string length = head.get_header_value("Content-Length");
            // Eighteen digits fit in 64 bits, and the leading 0 lets an empty or non-numeric value
            // parse as 0 instead of throwing. The receiver below still counts the real bytes.
            if (length.size() > 18 || std::stoull("0" + length) > limits.maxBodyBytes) {
                tooLarge = true;
                return false;
            }
        }
        return true;
    };
    // Holds the cap when no length was declared or the declared one was wrong; returning false
    // ends the transfer.
    req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        if (body.size() + length > limits.maxBodyBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return Clock::now() <= deadline;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    bool sent = client.send(req, res, error);
    {
        // Cleared before the client goes out of scope, so neither Poll nor the destructor can stop
        // a dead object.
        std::lock_guard lock(mutex);
        current = nullptr;
    }
    // Tested first, because refusing the body also makes send fail, and the library's error would
    // hide the reason.
    if (tooLarge) {
        result.failure = "the answer was longer than " + std::to_string(limits.maxBodyBytes) + " bytes";
    } else if (!sent || Clock::now() > deadline) {
        result.failure = Clock::now() > deadline
                             ? "no whole answer within " + std::to_string(int(limits.totalSeconds)) + " s"
                             : httplib::to_string(error);
    } else {
        result.status = res.status;
        result.body = std::move(body);
        result.retryAfterSeconds = RetryAfter(res);
    }
    return result;
}

} // namespace zintor

#endif
