#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zintor::test {

/// A web server on loopback whose every answer the test scripts, down to the bytes: for answers no real
/// server gives (garbage, a body that never ends, a connection closed mid-answer, one that dribbles).
/// It listens on an ephemeral port of 127.0.0.1 only; every wait in it is bounded.
class ScriptedHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string headers;
        std::string body;
    };
    /// What the server does with one request.
    struct Reply {
        /// The bytes sent back, status line and headers included; empty closes the connection at once.
        std::string raw;
        /// Seconds between two bytes sent (a dribbling server); 0 sends it whole.
        double secondsPerByte = 0;
        /// Then keeps sending this many bytes of filler (a body without end), as fast as it is read.
        size_t filler = 0;
    };
    using Script = std::function<Reply(const Request&)>;

    /// A plain JSON answer.
    static Reply Json(int status, const std::string& body, const std::string& extraHeaders = "") {
        return {"HTTP/1.1 " + std::to_string(status) +
                " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body};
    }

    explicit ScriptedHttpServer(Script script) : script(std::move(script)) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 16) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on loopback");
        }
        port = ntohs(address.sin_port);
        worker = std::thread([this] { Serve(); });
    }
    ~ScriptedHttpServer() {
        stopping = true;
        worker.join();
        ::close(listener);
    }
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    /// Every request seen so far, in order.
    std::vector<Request> Seen() {
        std::lock_guard lock(mutex);
        return seen;
    }

private:
    void Serve() {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            Request request;
            if (Read(connection, request)) {
                {
                    std::lock_guard lock(mutex);
                    seen.push_back(request);
                }
                Answer(connection, script(request));
            }
            ::close(connection);
        }
    }

    /// Reads one request (headers and a Content-Length body), for at most two seconds.
    bool Read(int connection, Request& request) {
        std::string text;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        size_t headEnd = std::string::npos, wanted = 0;
        while (std::chrono::steady_clock::now() < until && !stopping) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) {
                continue;
            }
            char chunk[4096];
            ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0) {
                return false;
            }
            text.append(chunk, size_t(got));
            if (headEnd == std::string::npos && (headEnd = text.find("\r\n\r\n")) != std::string::npos) {
                std::string head = text.substr(0, headEnd);
                size_t at = head.find("Content-Length: ");
                wanted = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
                size_t space = head.find(' ');
                request.method = head.substr(0, space);
                request.path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
                request.headers = head;
            }
            if (headEnd != std::string::npos && text.size() >= headEnd + 4 + wanted) {
                request.body = text.substr(headEnd + 4, wanted);
                return true;
            }
        }
        return false;
    }

    void Answer(int connection, const Reply& reply) {
        if (reply.secondsPerByte <= 0) {
            Send(connection, reply.raw);
        } else {
            for (char c : reply.raw) {
                if (stopping || !Send(connection, std::string(1, c))) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::duration<double>(reply.secondsPerByte));
            }
        }
        std::string filler(4096, 'x');
        for (size_t sent = 0; sent < reply.filler && !stopping; sent += filler.size()) {
            if (!Send(connection, filler)) {
                return; // the client hung up, as it should
            }
        }
    }

    static bool Send(int connection, const std::string& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            ssize_t sent = ::send(connection, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            at += size_t(sent);
        }
        return true;
    }

    Script script;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::vector<Request> seen;
    std::thread worker;
};

} // namespace zintor::test
