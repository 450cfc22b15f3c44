/*
 * Keeps the local game services in step with a server while the game plays on, whether or not it
 * answers. The game's calls change memory, the account file or the outbox; BeginFrame then polls
 * the client and, when no answer is awaited and no wait is running, StartNextRequest picks the
 * next piece of work from that state. Send notes which method takes the answer, Judge sorts the
 * answer into a verdict, and the method settles the flag or queue entry that caused the request.
 * Unsettled work stays queued, and the account file and outbox carry it over a restart.
 */
#include "platform/services/OnlineGameServices.h"

#include "platform/core/Log.h"
#include "platform/services/GzipBase64.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

namespace zintor {

namespace {
using Json = nlohmann::json;

// Beyond these counts the oldest entry is dropped, which keeps the account file from growing
// without end.
constexpr size_t kKeptRunStatuses = 50;
constexpr size_t kKeptStarts = 20;
/// A Retry-After beyond this is taken as this: a player is never locked out for a day by one answer.
constexpr double kMaxOrderedWaitSeconds = 3600;

// Waits are measured on the steady clock, so that setting the system's clock neither ends nor
// stretches them.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// The outbox's own member: when the run ended (seconds since 1970), from which the submission's
/// sentAfterEnd is worked out as it goes. The server never sees it.
constexpr const char* kEndedAt = "endedAt";

// The end of a run is kept in wall time because it must still mean something after a restart,
// which the steady clock's count does not promise.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t UnixNow() {
    return int64_t(std::time(nullptr));
}

bool Success(int status) {
    return status >= 200 && status < 300;
}

/// An answer that a later try may improve: none, a server's own trouble, too many requests, or a
/// redirect (the API never redirects; whoever does is not our server).
bool Passing(const HttpResponse& response) {
    // Status 0 stands for an exchange that brought no answer. Other statuses from 400 to 499, such
    // as 404 or 409, are not passing: the same request is taken to be refused.
    return response.status == 0 || response.status >= 500 || response.status == 429 ||
           (response.status >= 300 && response.status < 400);
}

// For status 0 the text comes from failure, which Judge also uses to carry the reason an answer
// was unusable.
std::string Describe(const HttpResponse& response) {
    if (response.status == 0) {
        return response.failure;
    }
    if (response.status >= 300 && response.status < 400) {
        return "a redirect (" + std::to_string(response.status) + "), not followed";
    }
    return "status " + std::to_string(response.status);
}

std::string BoardPath(OnlineBoardView view) {
    switch (view) {
    case OnlineBoardView::AllTime:
        return "/v1/boards/all-time";
    case OnlineBoardView::Today:
        return "/v1/boards/today";
    case OnlineBoardView::DaySeed:
        return "/v1/boards/day-seed";
    }
    return "/v1/boards/all-time";
}

// Uses the member names and the time format of the server's own ticket answer, because LoadAccount
// reads it back with OnlineAnswers::Ticket. A name changed on one side alone would lose the saved
// tickets at the next start.
Json TicketJson(const OnlineTicket& t) {
    return {{"ticket", t.ticket},
            {"seed", t.seed},
            {"daily", t.daily},
            {"expires", OnlineAnswers::FormatTime(t.expires)}};
}

// Mirrors what OnlineAnswers::RunStatus reads, including the choice between "reason" and
// "notRanked". A place that is not known is left out, not written as 0, since the reader accepts
// places from 1 up.
Json RunStatusJson(const OnlineRunStatus& s) {
    Json place = Json::object();
    if (s.placeToday) {
        place["today"] = *s.placeToday;
    }
    if (s.placeAllTime) {
        place["allTime"] = *s.placeAllTime;
    }
    Json out = {{"run", s.run}, {"status", s.status}, {"ranked", s.ranked}, {"score", s.score},
                {"day", s.day}, {"daily", s.daily},   {"place", place}};
    out[s.status == "rejected" ? "reason" : "notRanked"] = s.why;
    return out;
}
} // namespace

OnlineGameServices::OnlineGameServices(std::filesystem::path servicesFile,
                                       const std::filesystem::path& dataFolder, Log& log,
                                       OnlineSettings settings, std::unique_ptr<HttpClient> client)
    : LocalGameServices(std::move(servicesFile), log), accountFile(dataFolder / "online.json"), log(log),
      settings(std::move(settings)), client(std::move(client)), outbox(dataFolder / "outbox", log),
      clock(SteadySeconds) {
    // Runs in the body because it needs accountFile, log and the settings' server address, which
    // are members set up before it.
    LoadAccount();
}

// The client is let go in the body, while the members that its callbacks reach still exist.
OnlineGameServices::~OnlineGameServices() {
    *living = false;
    client.reset(); // no answer runs after this
}

// --- The saved account -------------------------------------------------------------------------------

void OnlineGameServices::LoadAccount() {
    JsonFile::Result read = JsonFile::Load(accountFile, "the saved online account",
                                           [this](const std::string& line) { log.Warning(line); });
    // Only an unreadable file blocks saving. With any outcome but Loaded the members keep their
    // defaults, as for a player who has no account yet.
    accountSavingBlocked = read.outcome == JsonFile::Outcome::Unreadable;
    if (read.outcome != JsonFile::Outcome::Loaded) {
        return;
    }
    auto servers = read.document.find("servers");
    if (servers == read.document.end() || !servers->is_object()) {
        log.Warning("the saved online account " + accountFile.string() + ": no \"servers\" object; ignored");
        return;
    }
    // The file holds one entry for each server address. The entries of the others are kept as text
    // and written back by SaveAccount, so playing against one server does not lose the player made
    // on another.
    Json others = *servers;
    others.erase(settings.server.Url());
    otherServers = others.dump();
    auto mine = servers->find(settings.server.Url());
    if (mine == servers->end() || !mine->is_object()) {
        return;
    }
    // Each member is checked on its own: one of the wrong kind is dropped, the others are kept.
    const Json& entry = *mine;
    // Gives an empty string for a member that is missing or of the wrong kind, which the id and
    // secret checks below then refuse.
    auto text = [&](const char* name) {
        auto m = entry.find(name);
        return m != entry.end() && m->is_string() ? m->get<std::string>() : std::string();
    };
    std::string player = text("player"), secret = text("secret");
    // The id and the secret are taken together or not at all. When both are empty no player has
    // been made yet, which is no reason for a warning.
    if (OnlineAnswers::ValidId(player, 'p') && OnlineAnswers::ValidSecret(secret)) {
        account = Account{player, secret};
    } else if (!player.empty() || !secret.empty()) {
        log.Warning("the saved online account " + accountFile.string() +
                    ": the player's id or secret is malformed; a new player is made at sign-in");
    }
    if (auto m = entry.find("listed"); m != entry.end() && m->is_boolean()) {
        listed = m->get<bool>();
    }
    if (auto m = entry.find("listingToSend"); m != entry.end() && m->is_boolean()) {
        listingToSend = m->get<bool>();
    }
    if (auto m = entry.find("highScoreToSend"); m != entry.end() && m->is_number_integer()) {
        // Clamped before the cast to int: -5 becomes 0, which means nothing to send, and
        // 5000000000 becomes 2147483647.
        highScoreToSend = int(std::clamp<int64_t>(m->get<int64_t>(), 0, std::numeric_limits<int>::max()));
    }
    std::string why;
    if (auto m = entry.find("tickets"); m != entry.end() && m->is_array()) {
        for (const Json& item : *m) {
            // Going back through text puts a saved ticket through the same checks as one from the
            // server. A damaged one is skipped without a warning. Expired ones are still loaded;
            // TakeTicket drops them.
            if (std::optional<OnlineTicket> ticket = OnlineAnswers::Ticket(item.dump(), why)) {
                tickets.push_back(*ticket);
            }
        }
    }
    if (auto m = entry.find("starts"); m != entry.end() && m->is_array()) {
        for (const Json& item : *m) {
            // The id becomes part of a request's path, so a saved one is checked again before it
            // is used.
            if (item.is_string() && OnlineAnswers::ValidId(item.get<std::string>(), 't')) {
                startsToSend.push_back(item.get<std::string>());
            }
        }
    }
    if (auto m = entry.find("runs"); m != entry.end() && m->is_array()) {
        for (const Json& item : *m) {
            if (std::optional<OnlineRunStatus> status = OnlineAnswers::RunStatus(item.dump(), why)) {
                sentRuns.push_back(*status);
            }
        }
    }
}

void OnlineGameServices::SaveAccount() {
    if (accountSavingBlocked) {
        log.Warning("the online account is not saved: " + accountFile.string() +
                    " could not be read, so it is not written over");
        return;
    }
    // otherServers is empty when no usable file was loaded, and an empty string would not parse.
    // Otherwise it is the text of a dump, so the parse succeeds.
    Json servers = otherServers.empty() ? Json::object() : Json::parse(otherServers);
    Json mine = {{"listed", listed}, {"listingToSend", listingToSend}, {"highScoreToSend", highScoreToSend}};
    // Without an account both members are left out, and the next load sees a player yet to be
    // made, not a malformed one.
    if (account) {
        mine["player"] = account->player;
        mine["secret"] = account->secret;
    }
    mine["tickets"] = Json::array();
    for (const OnlineTicket& t : tickets) {
        mine["tickets"].push_back(TicketJson(t));
    }
    mine["starts"] = startsToSend;
    mine["runs"] = Json::array();
    for (const OnlineRunStatus& s : sentRuns) {
        mine["runs"].push_back(RunStatusJson(s));
    }
    servers[settings.server.Url()] = mine;
    std::string error;
    // The temporary the save writes is made readable by the player alone (mkostemp), and the rename
    // keeps that: the secret is never readable by other users, not even for a moment.
    if (!FileSystem::WriteFileAtomically(accountFile, Json{{"servers", servers}}.dump(2) + "\n", &error)) {
        log.Warning("the online account is not saved: " + error);
    }
}

// --- What the game calls -----------------------------------------------------------------------------

void OnlineGameServices::Initialise(const InitOptions& options) {
    LocalGameServices::Initialise(options);
    // With automatic loading off, the cloud value counts as loaded, so StartNextRequest does not
    // ask for it.
    cloudLoaded = !options.autoCloudLoad;
}

// The account, the outbox and the starts to send stay, and they go on being sent, since those
// steps need an account but no sign-in. Clearing cloudLoaded makes the next sign-in read the cloud
// high score again.
void OnlineGameServices::SignOut() {
    LocalGameServices::SignOut();
    cloudLoaded = false;
    tickets.clear();
    SaveAccount();
    Changed();
}

void OnlineGameServices::SaveCloudData() {
    LocalGameServices::SaveCloudData();
    // 0 in highScoreToSend means nothing to send, so a score of 0 is not queued. The maximum keeps
    // a higher value that has not gone out yet.
    if (ReadCloudHighScore() > 0) {
        highScoreToSend = std::max(highScoreToSend, ReadCloudHighScore());
        SaveAccount();
    }
}

void OnlineGameServices::SetListed(bool value) {
    if (value == listed) {
        return;
    }
    listed = value;
    // Without an account there is nothing to update: CreatePlayer sends the current setting along
    // with the name.
    listingToSend = account.has_value();
    SaveAccount();
}

// False without an account, even when nothing is queued. Runs that were sent and wait for the
// server's verdict do not count as unsent.
bool OnlineGameServices::AllSent() const {
    return account && !listingToSend && highScoreToSend == 0 && startsToSend.empty() && outbox.Size() == 0;
}

bool OnlineGameServices::HasTicket(bool daily) const {
    // The margin of 60 seconds matches TakeTicket, so a ticket about to run out is not offered
    // here and then refused there.
    int64_t soon = UnixNow() + 60;
    return std::any_of(tickets.begin(), tickets.end(),
                       [&](const OnlineTicket& t) { return t.daily == daily && t.expires > soon; });
}

std::optional<OnlineTicket> OnlineGameServices::TakeTicket(bool daily) {
    int64_t now = UnixNow();
    // Drops all tickets with 60 seconds or less to go, of both kinds. At now = 940 a ticket that
    // expires at 1000 goes, and one that expires at 1001 stays.
    std::erase_if(tickets, [now](const OnlineTicket& t) { return t.expires <= now + 60; });
    auto found = std::find_if(tickets.begin(), tickets.end(),
                              [daily](const OnlineTicket& t) { return t.daily == daily; });
    if (found == tickets.end() || !IsSignedIn()) {
        return std::nullopt;
    }
    OnlineTicket ticket = *found;
    // The removal is saved before the ticket is handed out, so a restart cannot give the same
    // ticket to a second run. StartNextRequest later fetches another to fill the gap.
    tickets.erase(found);
    SaveAccount();
    return ticket;
}

// Only notes the start and saves it; the request goes out from a later frame. An id that is not
// valid is ignored, as it would become part of the path.
void OnlineGameServices::StartTicket(const std::string& ticket) {
    if (!OnlineAnswers::ValidId(ticket, 't')) {
        return;
    }
    startsToSend.push_back(ticket);
    if (startsToSend.size() > kKeptStarts) {
        startsToSend.erase(startsToSend.begin());
    }
    SaveAccount();
}

// Returns whether the run is in the outbox, not whether it was sent. The line is parsed first so
// that it goes into the body as an object and not as a quoted string.
bool OnlineGameServices::QueueRun(const FinishedRun& run) {
    std::optional<Json> line = JsonFile::ParseObject(run.line);
    if (!line) {
        log.Warning("a finished run is not sent: its run line is not a JSON object");
        return false;
    }
    // A run without a ticket carries an explicit null, the same form RunSent gives a run whose
    // ticket the server no longer accepts.
    Json body = {{"ticket", run.ticket.empty() ? Json() : Json(run.ticket)},
                 {"build", settings.build},
                 {"line", *line},
                 {"record", GzipBase64::Pack(run.record)},
                 {kEndedAt, WallSeconds()}};
    return outbox.Add(body.dump());
}

void OnlineGameServices::RequestBoard(OnlineBoardView view,
                                      std::function<void(const std::optional<OnlineBoard>&)> onDone) {
    // The answer comes from a later frame. onDone gets nothing when the server is out of reach,
    // refuses, or is being waited for.
    boardRequests.push_back({view, std::move(onDone)});
    if (!retryOrdered) {
        retryAt = std::min(retryAt, clock()); // a refresh tries at once, unless the server said to wait
    }
}

void OnlineGameServices::RequestDay(std::function<void(const std::optional<OnlineDay>&)> onDone) {
    // Unlike a board request this leaves retryAt alone, so during a wait it is answered with
    // nothing in the next frame.
    dayRequests.push_back(std::move(onDone));
}

void OnlineGameServices::DeleteServerProfile(std::function<void(bool)> onDone) {
    // Requests that pile up here are all answered by one deletion.
    deleteRequests.push_back(std::move(onDone));
    if (!retryOrdered) {
        retryAt = std::min(retryAt, clock());
    }
}

// --- The request loop --------------------------------------------------------------------------------

void OnlineGameServices::BeginFrame(Engine& engine) {
    LocalGameServices::BeginFrame(engine);
    // If an answer is delivered during this poll, awaiting is cleared by it and the next request
    // can start in the same frame.
    client->Poll();
    // One request is out at a time, which lets the answer methods work on the front of a queue
    // without being told which entry was sent.
    if (awaiting) {
        return;
    }
    // Only the questions someone waits on are answered here. Runs, scores and settings stay queued
    // until the server can be asked.
    if (noServer || clock() < retryAt) {
        AnswerWaitingOffline();
        return;
    }
    StartNextRequest();
}

void OnlineGameServices::AnswerWaitingOffline() {
    if (boardRequests.empty() && dayRequests.empty() && deleteRequests.empty()) {
        return;
    }
    // The lists are moved out before any callback runs. A callback may ask again, and its request
    // then lands in the emptied list for the next frame instead of growing the one being walked.
    std::vector<BoardRequest> boards;
    boards.swap(boardRequests);
    auto days = std::move(dayRequests);
    dayRequests.clear();
    auto deletes = std::move(deleteRequests);
    deleteRequests.clear();
    for (auto& request : boards) {
        request.onDone(std::nullopt);
    }
    for (auto& onDone : days) {
        onDone(std::nullopt);
    }
    for (auto& onDone : deletes) {
        onDone(false);
    }
}

// The order is the priority: the probe, a deletion, the questions with someone waiting, then
// making the player, and last the work that needs an account. The result tells whether a step was
// begun.
bool OnlineGameServices::StartNextRequest() {
    if (settings.probeFirst && !probed) {
        Send({"GET", "/v1/day", "", ""}, &OnlineGameServices::ProbeAnswered);
        return true;
    }
    if (!deleteRequests.empty()) {
        // With no account there is nothing on the server to delete, so the unsent runs are dropped
        // and success is reported without a request.
        if (!account) {
            auto deletes = std::move(deleteRequests);
            deleteRequests.clear();
            outbox.Clear();
            for (auto& onDone : deletes) {
                onDone(true);
            }
            return false;
        }
        Send({"DELETE", "/v1/players/me", "", account->Bearer()}, &OnlineGameServices::PlayerDeleted);
        return true;
    }
    // A board can be read without an account; the bearer is added when there is one.
    if (!boardRequests.empty()) {
        Send({"GET", BoardPath(boardRequests.front().view), "", account ? account->Bearer() : ""},
             &OnlineGameServices::BoardRead);
        return true;
    }
    if (!dayRequests.empty()) {
        Send({"GET", "/v1/day", "", ""}, &OnlineGameServices::DayRead);
        return true;
    }
    // A refused creation is not tried again this session, or it would go out every frame.
    if (IsSignedIn() && !account && !creationRefused) {
        CreatePlayer();
        return true;
    }
    // Every request below this point uses the account's bearer, so account must be set from here
    // on.
    if (!account) {
        return false;
    }
    // The cloud value is read before a local one is written, so that the merge can drop a queued
    // score the server already covers.
    if (IsSignedIn() && !cloudLoaded) {
        Send({"GET", "/v1/players/me/high-score", "", account->Bearer()},
             &OnlineGameServices::HighScoreLoaded);
        return true;
    }
    if (listingToSend) {
        Send({"PUT", "/v1/players/me", Json{{"listed", listed}}.dump(), account->Bearer()},
             &OnlineGameServices::ListingSaved);
        return true;
    }
    if (highScoreToSend > 0) {
        Send({"PUT", "/v1/players/me/high-score", Json{{"highScore", highScoreToSend}}.dump(),
              account->Bearer()},
             &OnlineGameServices::HighScoreSaved);
        return true;
    }
    // True is returned even when the oldest entry was only set aside; the next frame then looks at
    // the outbox again.
    if (outbox.Size() > 0) {
        SendOldestRun();
        return true;
    }
    if (!startsToSend.empty()) {
        Send({"POST", "/v1/tickets/" + startsToSend.front() + "/start", "", account->Bearer()},
             &OnlineGameServices::TicketStarted);
        return true;
    }
    size_t plain =
        size_t(std::count_if(tickets.begin(), tickets.end(), [](const OnlineTicket& t) { return !t.daily; }));
    bool daily = std::any_of(tickets.begin(), tickets.end(), [](const OnlineTicket& t) { return t.daily; });
    if (IsSignedIn() && (plain < settings.ticketsInHand || (dailyWanted && !daily))) {
        // Ordinary tickets come first. With ticketsInHand at 2, one in hand and a daily wanted,
        // this asks for an ordinary one; with two in hand it asks for the daily.
        bool askDaily = plain >= settings.ticketsInHand;
        Send({"POST", "/v1/tickets", Json{{"daily", askDaily}}.dump(), account->Bearer()},
             &OnlineGameServices::TicketFetched);
        return true;
    }
    if (clock() >= nextRunCheck) {
        CheckRun();
        // CheckRun may find no run to ask about, and awaiting shows whether it sent something.
        return awaiting != nullptr;
    }
    return false;
}

void OnlineGameServices::Send(HttpRequest request, Answer answer) {
    // Set before the client gets the request: if it answered within the call, setting it
    // afterwards would leave the loop waiting for an answer that had already come.
    awaiting = answer;
    std::weak_ptr<bool> alive = living;
    client->Send(std::move(request), [this, alive, answer](const HttpResponse& response) {
        // The weak pointer expires with this object's living member, so a late answer returns
        // before it touches any other member.
        if (alive.expired()) {
            return;
        }
        // Cleared before the answer method runs, so the loop is free again whatever that method
        // does.
        awaiting = nullptr;
        (this->*answer)(response);
    });
}

// Called for any answer that shows the server is up, a refusal included, so the next trouble
// starts again from the shortest wait.
void OnlineGameServices::Answered() {
    failures = 0;
    retryOrdered = false;
    if (!online) {
        online = true;
        if (warned) {
            log.Info("online services: the server answers again");
        }
        warned = false;
        Changed();
    }
}

void OnlineGameServices::Trouble(const HttpResponse& response, const std::string& what) {
    ++failures;
    // The wait doubles with each failure in a row: with a first wait of 5 s, the fourth failure
    // gives 5 * 2^3 = 40 s, unless the maximum is lower. The exponent stops at 20 to keep the
    // power small however long the outage lasts.
    double wait = std::min(settings.firstBackoffSeconds * std::pow(2.0, std::min(failures - 1, 20)),
                           settings.maxBackoffSeconds);
    // A positive Retry-After replaces the backoff, even where it is longer than maxBackoffSeconds.
    // While it holds, board and deletion requests may not bring the next try forward.
    retryOrdered = response.retryAfterSeconds.has_value() && *response.retryAfterSeconds > 0;
    if (retryOrdered) {
        wait = std::min(double(*response.retryAfterSeconds), kMaxOrderedWaitSeconds);
    }
    retryAt = clock() + wait;
    // One warning covers the whole outage; Answered clears the mark, so the next outage is
    // reported again.
    if (!warned) {
        warned = true;
        log.Warning("online services: " + what + ": " + Describe(response) +
                    "; playing on without the server, " + "trying again in " +
                    std::to_string(int(std::ceil(wait))) + " s");
    }
    if (online) {
        online = false;
        Changed();
    }
    // Whoever waits for a board, a day or a deletion is told now and does not have to sit through
    // the wait.
    AnswerWaitingOffline();
}

// The outbox, the sent runs and the unsent high score are kept for the next player. A run whose
// ticket belonged to the old one loses it in RunSent if the server answers 404 or 410.
void OnlineGameServices::ForgetPlayer() {
    log.Warning("online services: the server no longer knows this player; a new one is made");
    account.reset();
    tickets.clear();
    startsToSend.clear();
    cloudLoaded = false;
    SaveAccount();
}

void OnlineGameServices::Changed() {
    if (changed) {
        changed();
    }
}

// Does the bookkeeping for the caller: on Retry Trouble has run, on the other verdicts Answered
// has. After Retry the lists of waiting questions are empty, so a caller must not take their
// front. After Unknown the account is gone. Only Usable comes with a value.
template <class T, class Parse>
std::pair<OnlineGameServices::Verdict, std::optional<T>>
OnlineGameServices::Judge(const HttpResponse& response, const std::string& what, bool forgetUnknown,
                          Parse parse) {
    // Tested before the other cases, because 401 would otherwise end as a refusal. Callers pass
    // false where no bearer is needed or where 401 has a meaning of its own, as in a deletion.
    if (forgetUnknown && response.status == 401) {
        Answered();
        ForgetPlayer();
        return {Verdict::Unknown, std::nullopt};
    }
    if (Success(response.status)) {
        std::string why;
        if (std::optional<T> read = parse(response.body, why)) {
            Answered();
            return {Verdict::Usable, std::move(read)};
        }
        // A success that cannot be read is treated like no answer: status 0 makes Describe print
        // the reason, and the server's Retry-After is still obeyed.
        Trouble({0, "", response.retryAfterSeconds, "an unusable answer (" + why + ")"}, what);
        return {Verdict::Retry, std::nullopt};
    }
    if (Passing(response)) {
        Trouble(response, what);
        return {Verdict::Retry, std::nullopt};
    }
    Answered();
    return {Verdict::Refused, std::nullopt};
}

OnlineGameServices::Verdict OnlineGameServices::Judge(const HttpResponse& response, const std::string& what,
                                                      bool forgetUnknown) {
    // Accepts any body, for requests where the status alone tells the outcome.
    auto anyBody = [](std::string_view, std::string&) { return std::optional<bool>(true); };
    return Judge<bool>(response, what, forgetUnknown, anyBody).first;
}

// --- Each request and its answer ---------------------------------------------------------------------

void OnlineGameServices::CreatePlayer() {
    // The server gets the same name the local profile would use when nobody can be asked.
    std::string name = ProfileName().empty() ? std::string(kUnnamedPlayer) : ProfileName();
    Send({"POST", "/v1/players", Json{{"name", name}, {"listed", listed}}.dump(), ""},
         &OnlineGameServices::PlayerCreated);
}

void OnlineGameServices::PlayerCreated(const HttpResponse& response) {
    auto [verdict, made] = Judge<OnlinePlayer>(response, "making the player", false, OnlineAnswers::Player);
    if (verdict == Verdict::Usable) {
        account = Account{made->player, made->secret};
        // The request that made the player already carried the listing, so a change noted earlier
        // need not be sent again.
        listingToSend = false;
        SaveAccount();
        Changed();
    } else if (verdict == Verdict::Refused) {
        // Kept in memory alone, so the next start of the game tries again.
        creationRefused = true;
        log.Warning("online services: the server would not make the player (" + Describe(response) +
                    "); the game plays on this device alone");
    }
}

// The higher value wins on both sides. With highScore 300 and pending 500 the cloud counts as 500:
// a local 400 is raised to 500 and saved, while a local 700 is queued to be sent.
void OnlineGameServices::MergeCloudHighScore(const OnlineHighScore& cloud) {
    int best = std::max(cloud.highScore, cloud.pending.value_or(0));
    int local = ReadCloudHighScore();
    if (best > local) {
        WriteCloudHighScore(best);
        // The base class's save is called on purpose: this class's own would queue the server's
        // value to be sent straight back.
        LocalGameServices::SaveCloudData();
        Changed();
    } else if (local > best) {
        highScoreToSend = std::max(highScoreToSend, local);
    }
    // A queued value that the server already reaches need not be sent any more.
    if (highScoreToSend > 0 && highScoreToSend <= best) {
        highScoreToSend = 0;
    }
    SaveAccount();
}

void OnlineGameServices::HighScoreLoaded(const HttpResponse& response) {
    auto [verdict, cloud] =
        Judge<OnlineHighScore>(response, "reading the cloud high score", true, OnlineAnswers::HighScore);
    // Judge counts a refusal as an answer and sets no wait, and cloudLoaded is still false, so
    // without this the same request would go out in the next frame.
    if (verdict == Verdict::Refused) {
        Trouble(response, "reading the cloud high score"); // asked again later, not at once
    } else if (verdict == Verdict::Usable) {
        cloudLoaded = true;
        MergeCloudHighScore(*cloud);
    }
}

void OnlineGameServices::HighScoreSaved(const HttpResponse& response) {
    auto [verdict, cloud] =
        Judge<OnlineHighScore>(response, "saving the cloud high score", true, OnlineAnswers::HighScore);
    if (verdict == Verdict::Usable) {
        int sent = highScoreToSend;
        MergeCloudHighScore(*cloud);
        // The server keeps a value above its verified runs as pending: it has it.
        if (highScoreToSend == sent) {
            highScoreToSend = 0;
            SaveAccount();
        }
    } else if (verdict == Verdict::Refused) {
        // The value is dropped and not retried, since it would be refused again each frame. The
        // local high score stays, and the next SaveCloudData queues it anew.
        log.Warning("online services: the server refused the high score " + std::to_string(highScoreToSend) +
                    " (" + Describe(response) + ")");
        highScoreToSend = 0;
        SaveAccount();
    }
}

// The run stays in the outbox while it is under way and leaves it only once RunSent has a verdict,
// so closing the game in between does not lose it.
void OnlineGameServices::SendOldestRun() {
    std::optional<std::string> body = outbox.Oldest();
    std::optional<Json> run = body ? JsonFile::ParseObject(*body) : std::nullopt;
    if (!run) {
        if (body) {
            outbox.SetAsideOldest("it is not a JSON object");
        }
        return;
    }
    // A run that waited (offline, or for a retry) says how long, so that the server does not take the
    // wait for slow play.
    if (auto ended = run->find(kEndedAt); ended != run->end()) {
        // Worked out afresh for each try, on a copy: the outbox keeps endedAt. A run that ended at
        // 1000.5 and goes at 1090.5 has waited 90 s. A clock set back, or a value that is not a
        // number, gives 0.
        double waited = ended->is_number() ? WallSeconds() - ended->get<double>() : 0;
        (*run)["sentAfterEnd"] = std::max(0.0, std::isfinite(waited) ? waited : 0.0);
        // The iterator is still good after sentAfterEnd was added, because the library keeps an
        // object's members in a std::map, where an insertion moves nothing.
        run->erase(kEndedAt);
    }
    Send({"POST", "/v1/runs", run->dump(), account->Bearer()}, &OnlineGameServices::RunSent);
}

void OnlineGameServices::RunSent(const HttpResponse& response) {
    // An unusable answer to a run is tried again: sent again, a run with a ticket is known by it (409).
    auto [verdict, status] =
        Judge<OnlineRunStatus>(response, "sending a run", true, OnlineAnswers::RunStatus);
    if (verdict == Verdict::Usable) {
        outbox.RemoveOldest();
        KeepRunStatus(*status);
    }
    // On Retry and Unknown the run is left in the outbox and goes out again later, in the second
    // case under the new player.
    if (verdict != Verdict::Refused) {
        return;
    }
    std::string why;
    std::optional<OnlineError> error = OnlineAnswers::Error(response.body, why);
    if (response.status == 409 && error && error->error == "ticket_used") {
        outbox.RemoveOldest(); // it arrived before; the server keeps the first
        if (!error->run.empty()) {
            // Only the id is known here. Marking the run as queued makes CheckRun ask the server
            // for its real outcome.
            OnlineRunStatus first;
            first.run = error->run;
            first.status = "queued";
            KeepRunStatus(first);
        }
        return;
    }
    std::optional<std::string> body = outbox.Oldest();
    std::optional<Json> run = body ? JsonFile::ParseObject(*body) : std::nullopt;
    // This can happen once for a run: with its ticket set to null, a second 404 or 410 falls
    // through and the run is set aside.
    if ((response.status == 404 || response.status == 410) && run && !(*run)["ticket"].is_null()) {
        // The ticket is gone (expired, or another player's): the run is still the player's own.
        (*run)["ticket"] = nullptr;
        if (!outbox.ReplaceOldest(run->dump())) {
            outbox.SetAsideOldest("it could not be saved without its ticket");
        }
        return;
    }
    // Setting the run aside frees the front of the outbox, so that one refused run does not hold
    // up those behind it.
    outbox.SetAsideOldest("the server refused it: " + Describe(response) + (error ? " " + error->error : ""));
}

// A known run is replaced in its place, so the list stays in the order the runs were first noted;
// a new one goes to the end, and past the limit the oldest leaves.
void OnlineGameServices::KeepRunStatus(const OnlineRunStatus& status) {
    auto same = std::find_if(sentRuns.begin(), sentRuns.end(),
                             [&](const OnlineRunStatus& s) { return s.run == status.run; });
    if (same != sentRuns.end()) {
        *same = status;
    } else {
        sentRuns.push_back(status);
        if (sentRuns.size() > kKeptRunStatuses) {
            sentRuns.erase(sentRuns.begin());
        }
    }
    SaveAccount();
    Changed();
}

void OnlineGameServices::TicketStarted(const HttpResponse& response) {
    // Accepted, or refused for good (another's, used, expired): either way it is not sent again.
    if (Verdict verdict = Judge(response, "starting a ticket", true);
        verdict == Verdict::Usable || verdict == Verdict::Refused) {
        startsToSend.erase(startsToSend.begin());
        SaveAccount();
    }
}

void OnlineGameServices::TicketFetched(const HttpResponse& response) {
    auto [verdict, ticket] = Judge<OnlineTicket>(response, "fetching a ticket", true, OnlineAnswers::Ticket);
    if (verdict == Verdict::Usable) {
        tickets.push_back(*ticket);
        // The wish for a daily ticket ends only when the ticket that came is a daily one.
        if (ticket->daily) {
            dailyWanted = false;
        }
        SaveAccount();
    } else if (verdict == Verdict::Refused) {
        // Refused for good this session: the runs go without tickets.
        settings.ticketsInHand = 0;
        // With both wishes gone StartNextRequest finds no reason to ask again. Neither is saved,
        // so the next session starts with its usual settings.
        dailyWanted = false;
    }
}

void OnlineGameServices::CheckRun() {
    // Moved on even when no run is waiting, so the list is searched once per interval and not each
    // frame.
    nextRunCheck = clock() + settings.runCheckSeconds;
    // The first queued run is asked about at each check until it is settled, and then the next one
    // gets its turn.
    auto waiting = std::find_if(sentRuns.begin(), sentRuns.end(),
                                [](const OnlineRunStatus& s) { return s.status == "queued"; });
    if (waiting == sentRuns.end()) {
        return;
    }
    runUnderWay = waiting->run;
    Send({"GET", "/v1/runs/" + waiting->run, "", account->Bearer()}, &OnlineGameServices::RunChecked);
}

void OnlineGameServices::RunChecked(const HttpResponse& response) {
    auto thisRun = [this](std::string_view body, std::string& why) {
        std::optional<OnlineRunStatus> status = OnlineAnswers::RunStatus(body, why);
        // An answer about a different run counts as unusable and is tried again later; stored, it
        // would change the wrong entry.
        if (status && status->run != runUnderWay) {
            why = "another run";
            return std::optional<OnlineRunStatus>();
        }
        return status;
    };
    auto [verdict, status] = Judge<OnlineRunStatus>(response, "asking after a run", true, thisRun);
    if (verdict == Verdict::Usable) {
        KeepRunStatus(*status);
    } else if (verdict == Verdict::Refused) {
        // The server no longer has it (the player was deleted elsewhere): nothing more to ask.
        std::erase_if(sentRuns, [&](const OnlineRunStatus& s) { return s.run == runUnderWay; });
        SaveAccount();
        Changed();
    }
}

void OnlineGameServices::BoardRead(const HttpResponse& response) {
    auto [verdict, board] = Judge<OnlineBoard>(response, "reading the board", false, OnlineAnswers::Board);
    // After Retry the list is already empty, so taking its front would be undefined.
    if (verdict == Verdict::Retry) {
        return; // the waiting requests were answered as offline
    }
    // Taken off the list before onDone runs, since onDone may ask for another board. After a
    // refusal board is empty and onDone gets nothing.
    BoardRequest request = std::move(boardRequests.front());
    boardRequests.erase(boardRequests.begin());
    request.onDone(board);
}

void OnlineGameServices::DayRead(const HttpResponse& response) {
    auto [verdict, day] = Judge<OnlineDay>(response, "reading the day", false, OnlineAnswers::Day);
    // As with the board, the waiting callers have been answered and dayRequests is empty after
    // Retry.
    if (verdict == Verdict::Retry) {
        return;
    }
    auto onDone = std::move(dayRequests.front());
    dayRequests.erase(dayRequests.begin());
    onDone(day);
}

// Does not go through Judge: a failed probe is no outage to warn about or retry. It switches the
// server off for the rest of the session, whatever the failure was.
void OnlineGameServices::ProbeAnswered(const HttpResponse& response) {
    std::string why;
    probed = true;
    // The body must read as a day as well, because a plain web host may answer any path with a
    // page and status 200.
    if (Success(response.status) && OnlineAnswers::Day(response.body, why)) {
        Answered();
        return;
    }
    noServer = true;
    log.Info("online services: nothing answers as the server at " +
             (settings.server.origin.empty() ? std::string("this page's origin") : settings.server.Url()) +
             "; playing on this device alone");
    AnswerWaitingOffline();
}

void OnlineGameServices::PlayerDeleted(const HttpResponse& response) {
    if (Judge(response, "deleting the player", false) == Verdict::Retry) {
        return;
    }
    // 401 and 404 mean that the server has no such player, which is what was asked for. This is
    // why Judge is told not to handle 401 by itself.
    bool gone = Success(response.status) || response.status == 401 || response.status == 404;
    if (gone) {
        // Signed in, the game would make the player anew at once.
        LocalGameServices::SignOut();
        account.reset();
        tickets.clear();
        startsToSend.clear();
        sentRuns.clear();
        highScoreToSend = 0;
        listingToSend = false;
        // Runs left in the outbox would otherwise be sent for the next player made on this device.
        outbox.Clear();
        SaveAccount();
        Changed();
    } else {
        log.Warning("online services: the server would not delete the player (" + Describe(response) + ")");
    }
    // One deletion answers every request that is waiting, with the same result. The list is
    // emptied first, as a callback may ask again.
    auto deletes = std::move(deleteRequests);
    deleteRequests.clear();
    for (auto& onDone : deletes) {
        onDone(gone);
    }
}

void OnlineGameServices::ListingSaved(const HttpResponse& response) {
    if (Verdict verdict = Judge(response, "saving whether the name is shown", true);
        verdict == Verdict::Usable || verdict == Verdict::Refused) {
        // A refusal clears the flag too, or the same request would go out each frame. After
        // Unknown it stays set until PlayerCreated clears it, as making the player sends the
        // setting anyway.
        listingToSend = false;
        SaveAccount();
    }
}

} // namespace zintor
