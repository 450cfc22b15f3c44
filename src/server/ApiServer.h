#pragma once

#include "server/BoardCache.h"
#include "server/RateLimit.h"
#include "server/RateLimiter.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"
#include "server/Storage.h"
#include "server/WebFiles.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace zintor::server {

/// The HTTP API of docs/API.md over a Storage: routes, authentication, limits, JSON errors, and the web
/// build's files when a folder is given. Thread-safe; requests run on the HTTP library's pool.
class ApiServer {
public:
    /// The clock gives milliseconds since the epoch (tests set their own). newRun is called after a
    /// run has been stored, so the verifiers can wake.
    ApiServer(Storage& storage, const ServerConfig& config, ServerLog& log, std::function<int64_t()> clock,
              std::function<void()> newRun, std::optional<std::filesystem::path> webFolder = std::nullopt);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    /// Binds host:port (0: any free port); the port bound, or -1.
    int Bind(const std::string& host, int port);
    /// Serves until Stop; requests in flight are finished before it returns.
    bool Serve();
    void Stop();

    static constexpr size_t kMaxBody = size_t{3} << 19; // 1.5 MiB
    static constexpr int kBoardLimit = 100;

private:
    struct Caller;
    void Routes();
    std::optional<Caller> Authenticate(const httplib::Request& req, httplib::Response& res);
    bool Limited(RateLimit& limiter, const std::string& key, httplib::Response& res, const char* who);
    /// The key a caller's address is counted under where limits are kept in the database: its salted
    /// hash, never the address itself.
    std::string AddressKey(const std::string& address) const;
    std::optional<nlohmann::json> Body(const httplib::Request& req, httplib::Response& res, bool required);
    /// The caller and the JSON body of a request that needs both; nothing once an error was answered.
    struct SignedBody;
    std::optional<SignedBody> Signed(const httplib::Request& req, httplib::Response& res, bool required);

    void CreatePlayer(const httplib::Request& req, httplib::Response& res);
    void ShowPlayer(const httplib::Request& req, httplib::Response& res);
    void ChangePlayer(const httplib::Request& req, httplib::Response& res);
    void DeletePlayer(const httplib::Request& req, httplib::Response& res);
    void ReadHighScore(const httplib::Request& req, httplib::Response& res);
    void WriteHighScore(const httplib::Request& req, httplib::Response& res);
    void CreateTicket(const httplib::Request& req, httplib::Response& res);
    void StartTicket(const httplib::Request& req, httplib::Response& res);
    void SubmitRun(const httplib::Request& req, httplib::Response& res);
    void ShowRun(const httplib::Request& req, httplib::Response& res);
    void ShowDay(const httplib::Request& req, httplib::Response& res);
    void ShowBoard(const httplib::Request& req, httplib::Response& res, BoardKind kind);
    void ServeWebFile(const httplib::Request& req, httplib::Response& res);

    nlohmann::json PlayerJson(const PlayerRow& player) const;
    nlohmann::json BoardRowJson(const BoardRow& row) const;
    void Fail(httplib::Response& res, int status, const std::string& code, const std::string& message) const;

    Storage& storage;
    const ServerConfig& config;
    ServerLog& log;
    std::function<int64_t()> clock;
    std::function<void()> newRun;
    std::optional<WebFiles> web;
    /// Kept in the database when several processes share it (Storage::SharedByProcesses), else here.
    std::unique_ptr<RateLimit> perPlayer;
    std::unique_ptr<RateLimit> newPlayers;
    std::string addressSalt;
    /// The flood guard before anything else is read: always this process's own.
    RateLimiter perAddress;
    BoardCache boards;
    std::unique_ptr<httplib::Server> http;
};

} // namespace zintor::server
