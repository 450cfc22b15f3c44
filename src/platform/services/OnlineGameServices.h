#pragma once

#include "platform/services/HttpClient.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/OnlineAnswers.h"
#include "platform/services/RunOutbox.h"
#include "platform/services/ServerAddress.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zintor {

/// What the online services are told when they are made.
struct OnlineSettings {
    ServerAddress server;
    /// The game build's id, sent with every run so the server replays it with the same build.
    std::string build;
    /// Seconds of the first wait after a failed request; each further failure doubles it, up to
    /// maxBackoffSeconds. A Retry-After from the server wins (capped at an hour).
    double firstBackoffSeconds = 2;
    double maxBackoffSeconds = 300;
    /// Tickets kept in hand, so that a run never waits for one.
    size_t ticketsInHand = 2;
    /// Seconds between two questions about a run the server has not verified yet.
    double runCheckSeconds = 10;
    /// The address is only a guess (a page's own origin): the first request asks for the day, and
    /// unless it answers as the server does, the services stay on this device for the session.
    bool probeFirst = false;
};

/// A run handed over at its end, to be sent to the server: its ticket (empty: played without one),
/// its run line (a JSON object's text) and its recording (the JSON lines --replay reads).
struct FinishedRun {
    std::string ticket;
    std::string line;
    std::string record;
};

/// Which view of the leaderboard a board request reads.
enum class OnlineBoardView { AllTime, Today, DaySeed };

/// The game services with a server behind them: everything LocalGameServices keeps on the device stays
/// (the profile, the device's rows, the high score), and on top of it the player exists on the server,
/// the cloud high score is merged there (the higher wins, both ways), runs go there with their recordings,
/// and the server's boards can be read.
///
/// Offline first: nothing ever waits for the server. Sign-in succeeds on the device at once and the
/// player is made on the server whenever it answers; runs wait in an outbox in the data folder until it
/// takes them, once each. A request that gets no usable answer (no connection, a timeout, garbage, a 5xx,
/// a 429, a redirect) logs one warning for the whole outage and is tried again later, honouring
/// Retry-After; nothing is lost. The player's id and secret live in "online.json" in the data folder
/// (created mode 0600, read as outside input), one entry per server.
class OnlineGameServices : public LocalGameServices {
public:
    /// servicesFile: LocalGameServices' file; dataFolder: where online.json and the outbox live.
    OnlineGameServices(std::filesystem::path servicesFile, const std::filesystem::path& dataFolder, Log& log,
                       OnlineSettings settings, std::unique_ptr<HttpClient> client);
    ~OnlineGameServices() override;

    void Initialise(const InitOptions& options) override;
    /// Signs out on the device; the player's id stays, unused, so that signing in again is the same
    /// player on the server and the profile can still be deleted there.
    void SignOut() override;
    void SaveCloudData() override;
    /// Answers what came in, then starts the next request when the last has been answered.
    void BeginFrame(Engine& engine) override;

    /// Whether the player's name may be shown on the server's boards; sent when the player is made and
    /// on every change.
    void SetListed(bool listed);
    bool Listed() const { return listed; }
    /// The player exists on the server (signed in or not).
    bool HasServerPlayer() const { return account.has_value(); }
    /// The server answered the last request (false before any and during an outage).
    bool Online() const { return online; }
    /// Nothing waits to be told to the server: the player exists there, and no high score, listing,
    /// ticket start or run is left to send.
    bool AllSent() const;

    /// A ticket for the next run, taken out of hand (a fresh one is fetched for the one after); nothing
    /// when none is in hand (offline, signed out): the run is then played without one.
    std::optional<OnlineTicket> TakeTicket(bool daily);
    /// Whether a ticket (a daily one, or a plain one) is in hand for the next run.
    bool HasTicket(bool daily) const;
    /// Asks for a daily ticket to be in hand as well as the plain ones.
    void WantDailyTicket() { dailyWanted = true; }
    /// The run on ticket has begun: the server notes the time (nothing waits for it).
    void StartTicket(const std::string& ticket);
    /// Puts a finished run into the outbox, to go when the server takes it. False when it could not
    /// be saved (the warning says why).
    bool QueueRun(const FinishedRun& run);
    size_t QueuedRuns() const { return outbox.Size(); }
    /// The runs the server has, newest last, as it last told of them.
    const std::vector<OnlineRunStatus>& SentRuns() const { return sentRuns; }

    /// Reads a view of the board; onDone runs in a later frame with it, or with nothing when the server
    /// cannot be reached (the board is offline).
    void RequestBoard(OnlineBoardView view, std::function<void(const std::optional<OnlineBoard>&)> onDone);
    /// Today and its seed; nothing when offline.
    void RequestDay(std::function<void(const std::optional<OnlineDay>&)> onDone);
    /// Deletes the player and everything of theirs on the server, and the runs waiting to go; the
    /// device's own rows stay. onDone(true) once the server has done it (or had nothing), false when it
    /// could not be reached.
    void DeleteServerProfile(std::function<void(bool)> onDone);
    /// Runs after every change a screen may show (a run's status, the board being reachable).
    void SetChangeListener(std::function<void()> listener) { changed = std::move(listener); }
    /// Where time is read, seconds; a steady clock unless a test sets its own.
    void SetClock(std::function<double()> secondsNow) { clock = std::move(secondsNow); }

private:
    struct Account {
        std::string player;
        std::string secret;
        std::string Bearer() const { return player + "." + secret; }
    };
    struct BoardRequest {
        OnlineBoardView view;
        std::function<void(const std::optional<OnlineBoard>&)> onDone;
    };
    using Answer = void (OnlineGameServices::*)(const HttpResponse&);

    void LoadAccount();
    void SaveAccount();
    bool StartNextRequest();
    void Send(HttpRequest request, Answer answer);
    void AnswerWaitingOffline();

    void CreatePlayer();
    void PlayerCreated(const HttpResponse& response);
    void HighScoreLoaded(const HttpResponse& response);
    void HighScoreSaved(const HttpResponse& response);
    void SendOldestRun();
    void RunSent(const HttpResponse& response);
    void TicketStarted(const HttpResponse& response);
    void TicketFetched(const HttpResponse& response);
    void CheckRun();
    void RunChecked(const HttpResponse& response);
    void BoardRead(const HttpResponse& response);
    void DayRead(const HttpResponse& response);
    void ProbeAnswered(const HttpResponse& response);
    void PlayerDeleted(const HttpResponse& response);
    void ListingSaved(const HttpResponse& response);

    /// How an answer went, once Judge has dealt with all but the usable and the refused ones.
    enum class Verdict {
        /// A 2xx whose body parse could read: the outage (if any) is over.
        Usable,
        /// No usable answer (none, a 5xx, a 429, a redirect, a 2xx that cannot be read): warned once for
        /// the outage, tried again later.
        Retry,
        /// 401 where forgetUnknown: the player is made anew at the next chance.
        Unknown,
        /// Another answer (a 4xx): the server will not do it; what that means is the caller's.
        Refused,
    };
    /// Judges an answer to the request about what, reading a usable one's body with parse
    /// (std::optional<T>(std::string_view body, std::string& why)).
    template <class T, class Parse>
    std::pair<Verdict, std::optional<T>> Judge(const HttpResponse& response, const std::string& what,
                                               bool forgetUnknown, Parse parse);
    /// The same for an answer whose body says nothing the game uses.
    Verdict Judge(const HttpResponse& response, const std::string& what, bool forgetUnknown);
    /// A usable 2xx answer: the outage (if any) is over.
    void Answered();
    /// No usable answer: warn once for the outage and wait before the next request.
    void Trouble(const HttpResponse& response, const std::string& what);
    /// The server no longer knows the player (401): made anew at the next chance.
    void ForgetPlayer();
    void KeepRunStatus(const OnlineRunStatus& status);
    void MergeCloudHighScore(const OnlineHighScore& cloud);
    void Changed();

    std::filesystem::path accountFile;
    Log& log;
    OnlineSettings settings;
    std::unique_ptr<HttpClient> client;
    RunOutbox outbox;
    std::function<double()> clock;
    std::function<void()> changed;

    std::optional<Account> account;
    bool listed = false;
    /// The listing changed while the server could not be told.
    bool listingToSend = false;
    std::vector<OnlineTicket> tickets;
    std::vector<std::string> startsToSend;
    /// The high score to write to the server; 0 when it has it.
    int highScoreToSend = 0;
    std::vector<OnlineRunStatus> sentRuns;
    /// Everything in online.json that belongs to other servers, kept as it was.
    std::string otherServers;
    bool accountSavingBlocked = false;

    bool cloudLoaded = false;
    bool dailyWanted = false;
    /// The server refused the profile's name: no new try this session.
    bool creationRefused = false;
    std::vector<BoardRequest> boardRequests;
    std::vector<std::function<void(const std::optional<OnlineDay>&)>> dayRequests;
    std::vector<std::function<void(bool)>> deleteRequests;
    /// The request under way (answered by this member), or none.
    Answer awaiting = nullptr;
    std::string runUnderWay;
    bool online = false;
    /// The probe found no server: nothing is sent this session.
    bool noServer = false;
    bool probed = false;
    bool warned = false;
    int failures = 0;
    double retryAt = 0;
    /// The wait was ordered by the server (Retry-After), so a refresh does not cut it short.
    bool retryOrdered = false;
    double nextRunCheck = 0;
    std::shared_ptr<bool> living = std::make_shared<bool>(true);
};

} // namespace zintor
