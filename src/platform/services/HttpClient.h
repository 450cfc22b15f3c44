#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zintor {

/// One request to a web service. path is absolute ("/v1/day", with its query); the client puts the
/// server's address in front.
struct HttpRequest {
    std::string method = "GET";
    std::string path;
    /// A JSON body, sent as application/json; empty sends none.
    std::string body;
    /// Sent as "Authorization: Bearer <bearer>" when not empty. Never logged.
    std::string bearer;
};

/// What came back. status 0: no answer at all (no connection, a timeout, a body over the cap, a closed
/// connection); failure then says why, for a warning.
struct HttpResponse {
    int status = 0;
    std::string body;
    /// The Retry-After header in seconds, when the server sent one as a whole number.
    std::optional<int> retryAfterSeconds;
    std::string failure;
};

/// Limits every request keeps, whatever the server does.
struct HttpLimits {
    /// Seconds to open the connection.
    double connectSeconds = 3;
    /// Seconds from the request's start to the last byte of the answer: a server that dribbles its
    /// answer is cut off here.
    double totalSeconds = 10;
    /// An answer's body longer than this is cut off and counts as no answer.
    size_t maxBodyBytes = size_t(1) << 20;
};

/// Sends requests off the frame loop: nothing here ever blocks the caller. Answers come back through
/// Poll, on the calling (main) thread, each exactly once, in a later frame than the request. Redirects
/// are never followed: a 3xx is an answer like any other.
class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;
    /// Queues request; onDone runs inside a later Poll.
    virtual void Send(HttpRequest request, Done onDone) = 0;
    /// Runs the handlers of the answers that have come in. Cheap when none has.
    virtual void Poll() = 0;
    /// Requests sent and not yet answered through Poll.
    virtual size_t Pending() const = 0;
};

} // namespace zintor
