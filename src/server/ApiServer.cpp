/*
 * Answers the game's HTTP API from a Storage and, when given a folder, serves the web files as
 * well. A request first passes the address limit, then its route's handler; signed routes go on
 * through Authenticate, which applies the player limit, and then Body. A helper that comes back
 * empty, or Limited returning true, has already written the error reply, so the caller must return
 * without replying again. A ranked run takes three calls in order: CreateTicket, StartTicket,
 * SubmitRun; the last only queues the run, and ShowRun later tells its outcome. Bind must succeed
 * before Serve, which blocks until Stop is called from another thread. Handlers run on many
 * threads at once.
 */
#include "server/ApiServer.h"

#include "platform/services/PlayerName.h"
#include "server/RequestJson.h"
#include "server/RunSubmission.h"
#include "server/Secrets.h"
#include "server/StoredRateLimiter.h"
#include "server/UtcDate.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <thread>

namespace zintor::server {

namespace {

// Held in 64 bits so that multiplying by hours doesn't overflow: 600 hours are 2,160,000,000 ms,
// already past a 32-bit int.
constexpr int64_t kMsPerHour = int64_t{3600} * 1000;
// How far back a board's date may lie. The error text in ShowBoard spells the number out, so the
// two change together.
constexpr int kReadableDays = 30;
// Rows shown on either side of the caller's own on a board.
constexpr int kRowsAround = 2;

void Reply(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Checks the shape only: the prefix letter, an underscore, then two hex digits per id byte. The
// length is compared first, which makes the indexing and the substr valid for short or empty text.
// Handlers ask this before a lookup, so text of another shape never becomes a storage query.
bool IsId(const std::string& text, char prefix) {
    return text.size() == 2 + 2 * Secrets::kIdBytes && text[0] == prefix && text[1] == '_' &&
           Secrets::IsHex(std::string_view(text).substr(2), 2 * Secrets::kIdBytes);
}

/// A ticket's second run changes nothing and says so, naming the first.
void TicketUsed(httplib::Response& res, const std::string& run) {
    // The first run's id goes along, so a client that lost the earlier answer can still ask for
    // that run.
    Reply(res, 409, {{"error", "ticket_used"}, {"message", "the ticket has had its run"}, {"run", run}});
}

// Builds the form IsId accepts; the two must change together. The prefixes in use are p for
// players, t for tickets and r for runs.
std::string NewId(char prefix) {
    return std::string(1, prefix) + "_" + Secrets::RandomHex(Secrets::kIdBytes);
}

/// A limit of `count` requests per `seconds` per key (all of them at once at most): in the database
/// when other processes share it, else in this one's memory.
std::unique_ptr<RateLimit> Limit(Storage& storage, const char* name, double count, double seconds) {
    if (storage.SharedByProcesses()) {
        // The last argument is the refill per second: 60 requests per 60 s give 1 a second, 10 per
        // 3600 s give one every 360 s.
        return std::make_unique<StoredRateLimiter>(storage, name, count, count / seconds);
    }
    return std::make_unique<RateLimiter>(count, count / seconds);
}

/// Known paths, so that another method on one is 405 and not 404.
bool KnownPath(const std::string& path) {
    // Must list the same paths as Routes: one missing here would answer a wrong method with 404.
    // The two raw strings join into one pattern, which is compiled once on first use.
    static const std::regex known(
        R"(/v1/(players|players/me|players/me/high-score|tickets|tickets/[^/]+/start|runs|)"
        R"(runs/[^/]+|day|boards/(all-time|today|day-seed)|health))");
    return std::regex_match(path, known);
}

} // namespace

// The player as read at the start of the request. Changing this copy stores nothing; handlers
// write to the storage and adjust the copy only for their reply.
struct ApiServer::Caller {
    PlayerRow player;
};

struct ApiServer::SignedBody {
    Caller caller;
    nlohmann::json body;
};

// The player and new-player limits go through Limit, so processes that share a database share
// their counts. The address limit doesn't, so it is counted apart from them. The salt is fetched
// only for a shared database and otherwise stays empty, which AddressKey tests. newRun may be
// empty.
ApiServer::ApiServer(Storage& storage, const ServerConfig& config, ServerLog& log,
                     std::function<int64_t()> clock, std::function<void()> newRun,
                     std::optional<std::filesystem::path> webFolder)
    : storage(storage), config(config), log(log), clock(std::move(clock)), newRun(std::move(newRun)),
      perPlayer(Limit(storage, "player", config.requestsPerPlayerPerMinute, 60)),
      newPlayers(Limit(storage, "new_player", config.newPlayersPerAddressPerHour, 3600)),
      addressSalt(storage.SharedByProcesses() ? storage.AddressSalt() : std::string()),
      perAddress(config.requestsPerAddressPerMinute, config.requestsPerAddressPerMinute / 60),
      boards(storage, std::chrono::milliseconds(int64_t(config.boardCacheSeconds * 1000)), kBoardLimit),
      http(std::make_unique<httplib::Server>()) {
    // Must come before Routes, which adds the route for web files only when web is set.
    if (webFolder) {
        web.emplace(*webFolder);
    }
    // Each keep-alive connection holds a thread while it waits for its next request, so there are
    // many more threads than cores; they mostly sleep.
    size_t threads = std::max<size_t>(64, size_t{8} * std::thread::hardware_concurrency());
    // Up to 8 cores give 64 threads and 16 give 128; a core count reported as 0 still gives 64.
    // The library calls this when it starts listening and owns the pool it gets.
    http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http->set_payload_max_length(kMaxBody);
    // A client that stalls while sending or receiving gives its thread back after 10 s, and an
    // idle kept-alive connection after 5 s.
    http->set_read_timeout(10, 0);
    http->set_write_timeout(10, 0);
    http->set_keep_alive_timeout(5);
    http->set_keep_alive_max_count(1000);
    // Answers are small: without this, a kept-alive connection waits for the delayed ACK (~40 ms).
    http->set_tcp_nodelay(true);
    Routes();
}

// Defined here because destroying the unique_ptr needs httplib::Server as a complete type.
ApiServer::~ApiServer() = default;

// Returns the port in use, or -1 on failure. Port 0 lets the system choose a free one, so the
// caller must read the result to learn which.
int ApiServer::Bind(const std::string& host, int port) {
    if (port == 0) {
        return http->bind_to_any_port(host);
    }
    return http->bind_to_port(host, port) ? port : -1;
}

bool ApiServer::Serve() {
    return http->listen_after_bind();
}

void ApiServer::Stop() {
    http->stop();
}

// The code is meant for programs and the message for people; the logger reads the code back out of
// the body's "error" field. Returning nothing lets handlers write "return Fail(...)".
void ApiServer::Fail(httplib::Response& res, int status, const std::string& code,
                     const std::string& message) const {
    Reply(res, status, {{"error", code}, {"message", message}});
}

void ApiServer::Routes() {
    http->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Counted before routing, so unknown paths, health checks and web files use up an
        // address's allowance too. Handled ends the request with the reply already written.
        if (Limited(perAddress, req.remote_addr, res, "address")) {
            return httplib::Server::HandlerResponse::Handled;
        }
        // Checked before the body is read: the HTTP library would unpack a packed body without a cap.
        if (req.has_header("Content-Encoding")) {
            Fail(res, 415, "bad_content_type", "a request body is sent as it is, not packed");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http->set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            // Handlers don't guard their storage calls one by one: a lost database surfaces here
            // as a 503 that asks for a retry in 5 s. For other faults the details go to the log,
            // and the client gets a plain 500.
            try {
                std::rethrow_exception(std::move(ep));
            } catch (const StorageUnavailable& e) {
                log.Warning("the database is unavailable (" + std::string(e.what()) + "): " + req.method +
                            " " + req.path + " answered 503");
                res.set_header("Retry-After", "5");
                Fail(res, 503, "unavailable", "the service is unavailable; try again shortly");
            } catch (const std::exception& e) {
                log.Warning("a fault in " + req.method + " " + req.path + ": " + e.what());
                Fail(res, 500, "internal", "the server failed on this request");
            }
        });
    http->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        // A body means a handler has already explained itself through Fail. Only the library's own
        // bare errors, such as an unmatched route or a body over the cap, are filled in below.
        if (res.body.empty()) {
            if (res.status == 413) {
                Fail(res, 413, "too_large", "the body is over its cap");
            } else if (res.status == 404 && KnownPath(req.path)) {
                Fail(res, 405, "method_not_allowed", req.method + " is not a method of " + req.path);
            } else {
                Fail(res, res.status, res.status == 404 ? "not_found" : "bad_request",
                     res.status == 404 ? "no such path" : "a malformed request");
            }
        }
    });
    http->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (res.status >= 400) {
            std::string code = "?";
            // Parsing with false gives a discarded value instead of throwing; that is no object,
            // so a body that isn't JSON leaves the code at "?".
            nlohmann::json body = nlohmann::json::parse(res.body, nullptr, false);
            if (body.is_object() && body.contains("error") && body["error"].is_string()) {
                code = body["error"].get<std::string>();
            }
            // The path is cut to 80 characters so that a long one can't flood the log.
            log.Info(std::to_string(res.status) + " " + code + ": " + req.method + " " +
                     req.path.substr(0, 80) + " from " + ServerLog::Address(req.remote_addr));
        }
    });
    // Wraps a member function as the kind of callable the library stores, tied to this server.
    auto bind = [this](void (ApiServer::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            (this->*handler)(req, res);
        };
    };
    http->Post("/v1/players", bind(&ApiServer::CreatePlayer));
    http->Get("/v1/players/me", bind(&ApiServer::ShowPlayer));
    http->Put("/v1/players/me", bind(&ApiServer::ChangePlayer));
    http->Delete("/v1/players/me", bind(&ApiServer::DeletePlayer));
    http->Get("/v1/players/me/high-score", bind(&ApiServer::ReadHighScore));
    http->Put("/v1/players/me/high-score", bind(&ApiServer::WriteHighScore));
    http->Post("/v1/tickets", bind(&ApiServer::CreateTicket));
    // The captured segment is the id, which the handler reads as req.matches[1]; [^/]+ keeps it to
    // a single path segment.
    http->Post(R"(/v1/tickets/([^/]+)/start)", bind(&ApiServer::StartTicket));
    http->Post("/v1/runs", bind(&ApiServer::SubmitRun));
    http->Get(R"(/v1/runs/([^/]+))", bind(&ApiServer::ShowRun));
    http->Get("/v1/day", bind(&ApiServer::ShowDay));
    http->Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
        // Asks the storage for the queue's length, so ok is sent only once that call has returned.
        Reply(res, 200, {{"ok", true}, {"queued", storage.QueuedRuns()}});
    });
    http->Get("/v1/boards/all-time", [this](const httplib::Request& req, httplib::Response& res) {
        ShowBoard(req, res, BoardKind::AllTime);
    });
    http->Get("/v1/boards/today", [this](const httplib::Request& req, httplib::Response& res) {
        ShowBoard(req, res, BoardKind::Day);
    });
    http->Get("/v1/boards/day-seed", [this](const httplib::Request& req, httplib::Response& res) {
        ShowBoard(req, res, BoardKind::DaySeed);
    });
    if (web) {
        // The lookahead leaves paths under /v1/ alone, so an unknown API path still gets the error
        // handler's JSON: /index.html comes here, /v1/nothing does not.
        http->Get(R"(/(?!v1/).*)", bind(&ApiServer::ServeWebFile));
    }
}

// The key under which new players are counted per address. With a shared database it is a salted
// hash, so the plain address isn't what gets stored.
std::string ApiServer::AddressKey(const std::string& address) const {
    if (addressSalt.empty()) {
        return address; // in this process's memory only
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, since a negative byte would index before the digits. 0xA7 gives 10 and 7, written
    // as "a7".
    for (unsigned char byte : Secrets::Sha256(addressSalt + address)) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// Returns true when the request is over its limit and has been answered with 429. Take returns 0
// for a request let through, else the seconds to wait. The clock's milliseconds become fractional
// seconds, 1500 being 1.5, so short gaps still refill.
bool ApiServer::Limited(RateLimit& limiter, const std::string& key, httplib::Response& res, const char* who) {
    int wait = limiter.Take(key, double(clock()) / 1000.0);
    if (wait == 0) {
        return false;
    }
    res.set_header("Retry-After", std::to_string(wait));
    Fail(res, 429, "rate_limited",
         std::string("too many requests from this ") + who + "; try again in " + std::to_string(wait) + " s");
    return true;
}

// Reads "Bearer <player id>.<secret>", finds the player and compares the secret's hash with the
// stored one. On success it returns the player's row; otherwise the reply is already written, as
// 401 or, over the player's limit, 429.
std::optional<ApiServer::Caller> ApiServer::Authenticate(const httplib::Request& req,
                                                         httplib::Response& res) {
    const std::string header = req.get_header_value("Authorization");
    const std::string scheme = "Bearer ";
    size_t dot = header.find('.');
    // In "Bearer p_ab.cd" the dot is at 11 and the scheme is 7 long, so the id is the 4 characters
    // "p_ab". The scheme itself holds no dot, so once it matches, the first dot lies at 7 or later
    // and the subtraction can't wrap.
    std::string id = dot == std::string::npos || header.compare(0, scheme.size(), scheme) != 0
                         ? std::string()
                         : header.substr(scheme.size(), dot - scheme.size());
    std::string secret = dot == std::string::npos ? std::string() : header.substr(dot + 1);
    std::optional<PlayerRow> player;
    // A header of the wrong shape skips the database and ends in the same 401 as an unknown
    // player.
    if (IsId(id, 'p') && Secrets::IsHex(secret, 2 * Secrets::kSecretBytes)) {
        player = storage.FindPlayer(id);
    }
    // The hash is computed and compared whether or not the player exists, in constant time.
    std::string offered = Secrets::Sha256(secret);
    // A malformed header, an unknown player and a wrong secret get one and the same answer, so the
    // reply doesn't tell which it was.
    if (!player || !Secrets::SameBytes(offered, player->secretHash)) {
        Fail(res, 401, "unauthorized", "sign in again: the player or its secret is not known");
        return std::nullopt;
    }
    // Taken only after the secret has matched, so requests with a wrong one don't use up the
    // player's allowance.
    if (Limited(*perPlayer, player->id, res, "player")) {
        return std::nullopt;
    }
    return Caller{std::move(*player)};
}

// Authenticates before looking at the body, so a caller who isn't signed in gets 401 even when the
// body is bad too. An empty result means one of the two steps has replied.
std::optional<ApiServer::SignedBody> ApiServer::Signed(const httplib::Request& req, httplib::Response& res,
                                                       bool required) {
    std::optional<Caller> caller = Authenticate(req, res);
    std::optional<nlohmann::json> body = caller ? Body(req, res, required) : std::nullopt;
    if (!body) {
        return std::nullopt;
    }
    return SignedBody{std::move(*caller), std::move(*body)};
}

std::optional<nlohmann::json> ApiServer::Body(const httplib::Request& req, httplib::Response& res,
                                              bool required) {
    // An optional body that is left out reads as an empty object, so the handler's field lookups
    // just find nothing and its defaults apply.
    if (req.body.empty() && !required) {
        return nlohmann::json::object();
    }
    std::string type = req.get_header_value("Content-Type");
    // Compares only the first 16 characters, so "application/json; charset=utf-8" passes.
    if (type.compare(0, 16, "application/json") != 0) {
        Fail(res, 415, "bad_content_type", "the body must be application/json");
        return std::nullopt;
    }
    std::string error;
    std::optional<nlohmann::json> doc = RequestJson::Parse(req.body, error);
    if (!doc || !doc->is_object()) {
        Fail(res, 400, "bad_json", doc ? "the body must be a JSON object" : "the body is " + error);
        return std::nullopt;
    }
    return doc;
}

// What a player sees of itself: the high score is the verified one, and neither the secret's hash
// nor an unverified claim is included.
nlohmann::json ApiServer::PlayerJson(const PlayerRow& player) const {
    return {{"player", player.id},
            {"name", player.name},
            {"listed", player.listed},
            {"highScore", player.bestVerified},
            {"created", UtcDate::Time(player.createdMs)}};
}

// Needs no sign-in, since this is where a player first gets its secret.
void ApiServer::CreatePlayer(const httplib::Request& req, httplib::Response& res) {
    std::optional<nlohmann::json> body = Body(req, res, true);
    if (!body) {
        return;
    }
    auto name = body->find("name");
    auto listed = body->find("listed");
    if (name == body->end() || !name->is_string() || (listed != body->end() && !listed->is_boolean())) {
        return Fail(res, 400, "bad_field", "name must be a text and listed true or false");
    }
    std::string cleaned = PlayerName::Clean(name->get<std::string>());
    if (cleaned.empty()) {
        return Fail(res, 400, "bad_name", "the name has nothing left once cleaned");
    }
    // Taken after the fields have been checked, so a refused name doesn't cost the address one of
    // its new players.
    if (Limited(*newPlayers, AddressKey(req.remote_addr), res, "address")) {
        return;
    }
    std::string secret = Secrets::RandomHex(Secrets::kSecretBytes);
    // The values go in by position, so they must follow the order of PlayerRow's fields. An absent
    // "listed" means not listed.
    PlayerRow player{
        NewId('p'), cleaned, listed != body->end() && listed->get<bool>(), Secrets::Sha256(secret), clock(),
        0,          0};
    storage.AddPlayer(player);
    // The storage got only the hash, so the plain secret has to go out in this reply; it can't be
    // read back later.
    Reply(res, 201,
          {{"player", player.id}, {"secret", secret}, {"name", player.name}, {"listed", player.listed}});
}

void ApiServer::ShowPlayer(const httplib::Request& req, httplib::Response& res) {
    if (std::optional<Caller> caller = Authenticate(req, res)) {
        Reply(res, 200, PlayerJson(caller->player));
    }
}

// A field left out keeps its value. Both are checked before the single write, so a good name sent
// with a bad "listed" changes nothing.
void ApiServer::ChangePlayer(const httplib::Request& req, httplib::Response& res) {
    std::optional<SignedBody> request = Signed(req, res, true);
    if (!request) {
        return;
    }
    // These names refer into request, which must stay alive while they are used.
    auto& [caller, body] = *request;
    PlayerRow& player = caller.player;
    if (auto name = body.find("name"); name != body.end()) {
        std::string cleaned = name->is_string() ? PlayerName::Clean(name->get<std::string>()) : "";
        if (cleaned.empty()) {
            return Fail(res, 400, "bad_name", "name must be a text with something left once cleaned");
        }
        player.name = cleaned;
    }
    if (auto listed = body.find("listed"); listed != body.end()) {
        if (!listed->is_boolean()) {
            return Fail(res, 400, "bad_field", "listed must be true or false");
        }
        player.listed = listed->get<bool>();
    }
    storage.UpdatePlayer(player.id, player.name, player.listed);
    Reply(res, 200, PlayerJson(player));
}

void ApiServer::DeletePlayer(const httplib::Request& req, httplib::Response& res) {
    if (std::optional<Caller> caller = Authenticate(req, res)) {
        storage.DeletePlayer(caller->player.id);
        log.Info("a player deleted itself");
        Reply(res, 200, {{"deleted", true}});
    }
}

namespace {

nlohmann::json HighScoreJson(const PlayerRow& player) {
    nlohmann::json body = {{"highScore", player.bestVerified}};
    // A claim shows only while it is above the verified best: 120 verified and 150 claimed give
    // highScore 120 and pending 150. Once 150 is verified, pending disappears.
    if (player.claimedHighScore > player.bestVerified) {
        body["pending"] = player.claimedHighScore;
    }
    return body;
}

} // namespace

void ApiServer::ReadHighScore(const httplib::Request& req, httplib::Response& res) {
    if (std::optional<Caller> caller = Authenticate(req, res)) {
        Reply(res, 200, HighScoreJson(caller->player));
    }
}

// Records the score a client claims. It is kept apart from the verified best and is reported only
// as pending.
void ApiServer::WriteHighScore(const httplib::Request& req, httplib::Response& res) {
    std::optional<SignedBody> request = Signed(req, res, true);
    if (!request) {
        return;
    }
    auto& [caller, body] = *request;
    auto value = body.find("highScore");
    // A number with a fraction part, even 12.0, isn't an integer here and is refused. One too
    // large for int64_t but still held as unsigned turns negative in the conversion, so the test
    // below 0 catches it.
    if (value == body.end() || !value->is_number_integer() || value->get<int64_t>() < 0 ||
        value->get<int64_t>() > INT32_MAX) {
        return Fail(res, 400, "bad_field", "highScore must be a whole number from 0 to 2147483647");
    }
    storage.RaiseClaimedHighScore(caller.player.id, value->get<int64_t>());
    // Takes the larger value so the reply agrees with the raise: 150 sent after a claim of 200
    // leaves the claim at 200.
    caller.player.claimedHighScore = std::max(caller.player.claimedHighScore, value->get<int64_t>());
    Reply(res, 200, HighScoreJson(caller.player));
}

void ApiServer::CreateTicket(const httplib::Request& req, httplib::Response& res) {
    // The body is optional here; without one the ticket is an ordinary, not a daily one.
    std::optional<SignedBody> request = Signed(req, res, false);
    if (!request) {
        return;
    }
    auto& [caller, body] = *request;
    auto daily = body.find("daily");
    if (daily != body.end() && !daily->is_boolean()) {
        return Fail(res, 400, "bad_field", "daily must be true or false");
    }
    int64_t now = clock();
    // Caps the tickets a player can hold unused, which also limits how many seeds can be drawn to
    // pick from. Tickets past their expiry can be left out, since the count is given the time.
    if (storage.CountOpenTickets(caller.player.id, now) >= config.openTicketsPerPlayer) {
        res.set_header("Retry-After", "60");
        return Fail(res, 429, "rate_limited", "too many unused tickets; play one first");
    }
    TicketRow ticket;
    ticket.id = NewId('t');
    ticket.player = caller.player.id;
    ticket.daily = daily != body.end() && daily->get<bool>();
    if (ticket.daily) {
        // Derived from the UTC date alone, so daily tickets drawn on the same day share one seed,
        // the one ShowDay announces.
        ticket.seed = UtcDate::DaySeed(UtcDate::Day(now));
    } else {
        // 63 random bits, never 0.
        ticket.seed = int64_t(std::stoull(Secrets::RandomHex(8), nullptr, 16) >> 1) | 1;
    }
    ticket.createdMs = now;
    // With 24 ticket hours this is now plus 86,400,000 ms.
    ticket.expiresMs = now + config.ticketHours * kMsPerHour;
    storage.AddTicket(ticket);
    Reply(res, 201,
          {{"ticket", ticket.id},
           {"seed", ticket.seed},
           {"daily", ticket.daily},
           {"expires", UtcDate::Time(ticket.expiresMs)}});
}

// Notes when play on a ticket began; SubmitRun ranks no run whose ticket was never started.
void ApiServer::StartTicket(const httplib::Request& req, httplib::Response& res) {
    std::optional<Caller> caller = Authenticate(req, res);
    if (!caller) {
        return;
    }
    std::string id = req.matches[1];
    std::optional<TicketRow> ticket = IsId(id, 't') ? storage.FindTicket(id) : std::nullopt;
    // Another player's ticket answers just as one that doesn't exist, so the reply doesn't reveal
    // that the id is taken.
    if (!ticket || ticket->player != caller->player.id) {
        return Fail(res, 404, "not_found", "no such ticket");
    }
    int64_t now = clock();
    // Asked before the expiry, so a used ticket that has since expired still names its run.
    if (!ticket->run.empty()) {
        return TicketUsed(res, ticket->run);
    }
    if (ticket->expiresMs <= now) {
        return Fail(res, 410, "ticket_expired", "the ticket has expired");
    }
    // Only the first start sets the time. A repeated call, say after a lost answer, gets the
    // original time back and can't move it.
    if (ticket->startedMs == 0) {
        storage.MarkStarted(ticket->id, now);
        ticket->startedMs = now;
    }
    Reply(res, 202, {{"ticket", ticket->id}, {"started", UtcDate::Time(ticket->startedMs)}});
}

void ApiServer::SubmitRun(const httplib::Request& req, httplib::Response& res) {
    std::optional<SignedBody> request = Signed(req, res, true);
    if (!request) {
        return;
    }
    auto& [caller, body] = *request;
    int status = 400;
    std::string code;
    std::string message;
    // On failure Parse supplies the status, code and message that are passed on as the reply.
    std::optional<RunSubmission> submission = RunSubmission::Parse(body, status, code, message);
    if (!submission) {
        return Fail(res, status, code, message);
    }
    int64_t now = clock();
    RunRow run;
    run.id = NewId('r');
    run.player = caller.player.id;
    // A run without a ticket is accepted as well, but it can't rank. With one, the seed, the start
    // time and the daily flag come from the stored ticket and not from the request.
    if (!submission->ticket.empty()) {
        std::optional<TicketRow> ticket =
            IsId(submission->ticket, 't') ? storage.FindTicket(submission->ticket) : std::nullopt;
        if (!ticket || ticket->player != caller.player.id) {
            return Fail(res, 404, "not_found", "no such ticket");
        }
        // Answers the common repeat early. It can't settle two submissions arriving together,
        // which both may see an unused ticket; AddRun decides that below.
        if (!ticket->run.empty()) {
            return TicketUsed(res, ticket->run);
        }
        if (ticket->expiresMs <= now) {
            return Fail(res, 410, "ticket_expired", "the ticket has expired");
        }
        run.ticket = ticket->id;
        run.startedMs = ticket->startedMs;
        run.seed = ticket->seed;
        run.daily = ticket->daily;
    }
    run.build = submission->build;
    run.line = submission->line;
    run.record = std::move(submission->record);
    run.submittedMs = now;
    run.sentAfterEnd = submission->sentAfterEnd;
    // The UTC day of submission, not of the ticket: a run on a ticket drawn at 23:59 and sent in
    // at 00:05 belongs to the later day.
    run.day = UtcDate::Day(now);
    std::string existing;
    // The storage has the last word on who used the ticket; the loser gets the winning run's id in
    // existing.
    if (storage.AddRun(run, existing) == SubmitResult::TicketUsed) {
        return TicketUsed(res, existing);
    }
    // Called only after the run is stored, so whoever it wakes can find it. Calling an empty
    // std::function would throw, hence the test.
    if (newRun) {
        newRun();
    }
    // Says only whether the run may still rank: it has a ticket, that ticket was started, and the
    // run was sent in time. With a window of 60 s, 60 passes and 61 doesn't. The final word is
    // ShowRun's "ranked".
    bool canRank =
        !run.ticket.empty() && run.startedMs != 0 && run.sentAfterEnd <= config.submitWindowSeconds;
    Reply(res, 202, {{"run", run.id}, {"status", "queued"}, {"ranked", canRank}});
}

// The reply grows with the run's status: a rejected run carries its reason, a verified one its
// score and, if ranked, its places. Another player's run answers 404, like an unknown one.
void ApiServer::ShowRun(const httplib::Request& req, httplib::Response& res) {
    std::optional<Caller> caller = Authenticate(req, res);
    if (!caller) {
        return;
    }
    std::string id = req.matches[1];
    std::optional<RunRow> run = IsId(id, 'r') ? storage.FindRun(id) : std::nullopt;
    if (!run || run->player != caller->player.id) {
        return Fail(res, 404, "not_found", "no such run");
    }
    nlohmann::json body = {{"run", run->id},
                           {"status", StatusName(run->status)},
                           {"day", run->day},
                           {"daily", run->daily},
                           {"submitted", UtcDate::Time(run->submittedMs)}};
    if (run->status == RunStatus::Rejected) {
        body["reason"] = run->reason;
    }
    if (run->status == RunStatus::Verified) {
        body["score"] = run->score;
        body["ranked"] = run->ranked;
        if (!run->ranked) {
            body["notRanked"] = run->notRanked;
        }
        if (run->ranked) {
            nlohmann::json place = nlohmann::json::object();
            // Gives a place only when the player's row on that board has this run's score. If this
            // run scored 90 and the row shows 120, the key is left out, because the place belongs
            // to a better run.
            auto best = [&](BoardKind kind, const char* key) {
                std::optional<BoardRow> row = storage.PlayerRowOn(kind, run->day, run->player);
                if (row && row->score == run->score) {
                    place[key] = row->place;
                }
            };
            best(BoardKind::Day, "today");
            best(BoardKind::AllTime, "allTime");
            if (run->daily) {
                best(BoardKind::DaySeed, "daySeed");
            }
            body["place"] = place;
        }
    } else {
        // A run still queued or rejected has no rank yet, but the field is sent all the same so
        // that clients can rely on it.
        body["ranked"] = false;
    }
    Reply(res, 200, body);
}

// Open to callers without a sign-in. It uses the same derivation as CreateTicket, so the seed
// matches the daily tickets of that UTC day.
void ApiServer::ShowDay(const httplib::Request&, httplib::Response& res) {
    std::string day = UtcDate::Day(clock());
    Reply(res, 200, {{"date", day}, {"seed", UtcDate::DaySeed(day)}});
}

// A row without a name sends null, leaving the wording to the client. Both sides of the choice are
// wrapped as json because they need a common type.
nlohmann::json ApiServer::BoardRowJson(const BoardRow& row) const {
    return {{"place", row.place},
            {"name", row.name ? nlohmann::json(*row.name) : nlohmann::json(nullptr)},
            {"score", row.score},
            {"date", UtcDate::Day(row.submittedMs)}};
}

// Shows the top rows and, for a signed-in caller who has a place, its own row and its neighbours.
// Signing in is optional.
void ApiServer::ShowBoard(const httplib::Request& req, httplib::Response& res, BoardKind kind) {
    int64_t limit = 20;
    if (req.has_param("limit")) {
        const std::string text = req.get_param_value("limit");
        // The length and digit tests run first, so std::stoi sees one to three digits and can
        // neither throw nor overflow.
        if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(text) < 1 || std::stoi(text) > kBoardLimit) {
            return Fail(res, 400, "bad_field", "limit must be from 1 to 100");
        }
        limit = std::stoi(text);
    }
    std::string today = UtcDate::Day(clock());
    std::string day = today;
    // The all-time board has no day, so a date sent with it is ignored and not even checked.
    if (req.has_param("date") && kind != BoardKind::AllTime) {
        std::optional<std::string> asked = UtcDate::ParseDay(req.get_param_value("date"));
        // Days written YYYY-MM-DD sort as text in date order, so plain comparison works. Both ends
        // are allowed: on 31 March the earliest accepted day is 1 March.
        if (!asked || *asked > today || *asked < UtcDate::DaysBefore(today, kReadableDays)) {
            return Fail(res, 400, "bad_field", "date must be a day of the last 30, YYYY-MM-DD");
        }
        day = *asked;
    }
    std::optional<Caller> caller;
    // A sign-in that is sent must be good: a wrong one gets its 401 instead of being quietly
    // treated as none.
    if (req.has_header("Authorization") && !(caller = Authenticate(req, res))) {
        return;
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const BoardRow& row : boards.Rows(kind, day, limit, 0)) {
        rows.push_back(BoardRowJson(row));
    }
    // Indexed by the kind's number, so the order must follow BoardKind's values.
    const char* names[] = {"all-time", "today", "day-seed"};
    nlohmann::json body = {{"board", names[int(kind)]}, {"rows", rows}};
    if (kind != BoardKind::AllTime) {
        body["date"] = day;
    }
    if (kind == BoardKind::DaySeed) {
        body["seed"] = UtcDate::DaySeed(day);
    }
    if (caller) {
        if (std::optional<BoardRow> mine = boards.PlayerRow(kind, day, caller->player.id)) {
            body["me"] = BoardRowJson(*mine);
            // Turns the place, counted from 1, into an offset counted from 0. Place 10 gives from
            // 7 and a count of 10 - 7 + 2 = 5, so places 8 to 12; place 1 is held at 0 and gives 3
            // rows, places 1 to 3.
            int64_t from = std::max<int64_t>(0, mine->place - 1 - kRowsAround);
            nlohmann::json around = nlohmann::json::array();
            for (const BoardRow& row : boards.Rows(kind, day, mine->place - from + kRowsAround, from)) {
                around.push_back(BoardRowJson(row));
            }
            body["around"] = around;
        }
    }
    // The answer can hold the caller's own rows, so no cache may keep it for someone else.
    res.set_header("Cache-Control", "no-store");
    Reply(res, 200, body);
}

void ApiServer::ServeWebFile(const httplib::Request& req, httplib::Response& res) {
    // The choice depends on the encodings the client accepts as well as on the path, which is why
    // the headers below name the encoding and the Vary.
    std::optional<WebFiles::File> file = web->Find(req.path, req.get_header_value("Accept-Encoding"));
    if (!file) {
        return Fail(res, 404, "not_found", "no such file");
    }
    // Shared because the provider below runs after this function has returned, and a std::function
    // must be copyable, which a stream isn't.
    auto in = std::make_shared<std::ifstream>(file->path, std::ios::binary);
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(file->path, ec);
    // Covers a file that was found but can't be opened or measured; the error_code form of
    // file_size reports this without throwing.
    if (!*in || ec) {
        return Fail(res, 404, "not_found", "no such file");
    }
    if (!file->encoding.empty()) {
        res.set_header("Content-Encoding", file->encoding);
    }
    // Set on unencoded answers too, so a cache doesn't hand one client's encoding to another that
    // can't read it.
    res.set_header("Vary", "Accept-Encoding");
    res.status = 200;
    // A provider of known length: the library sends it as it is (it packs only bodies it holds).
    res.set_content_provider(size_t(size), file->type.c_str(),
                             [in](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The library calls this again with a growing offset until the
                                 // whole length is sent, at most 64 KiB each time: 150,000 bytes
                                 // go out as 65,536, 65,536 and 18,928.
                                 char buffer[64 * 1024];
                                 in->seekg(std::streamoff(offset));
                                 in->read(buffer, std::streamsize(std::min(length, sizeof buffer)));
                                 std::streamsize got = in->gcount();
                                 // Reading nothing, as when the file has shrunk since it was
                                 // measured, returns false and ends the transfer instead of
                                 // looping.
                                 return got > 0 && sink.write(buffer, size_t(got));
                             });
}

} // namespace zintor::server
