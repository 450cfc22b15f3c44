#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zintor {

/// A new player as the server made it: its id and its secret, which the game keeps and never shows.
struct OnlinePlayer {
    std::string player;
    std::string secret;
};

/// The cloud high score as the server holds it; pending: a written value that no verified run reaches
/// yet.
struct OnlineHighScore {
    int highScore = 0;
    std::optional<int> pending;
};

/// A run's ticket: the seed the run plays, good until expires (seconds since 1970, UTC).
struct OnlineTicket {
    std::string ticket;
    uint64_t seed = 0;
    bool daily = false;
    int64_t expires = 0;
    bool operator==(const OnlineTicket&) const = default;
};

/// A submitted run as the server last told of it.
struct OnlineRunStatus {
    std::string run;
    /// "queued", "verified" or "rejected".
    std::string status;
    bool ranked = false;
    /// Why a verified run does not rank, or why a rejected one was rejected; empty otherwise.
    std::string why;
    int64_t score = 0;
    std::string day;
    bool daily = false;
    /// The player's place on the day's and the all-time board, when this run is their best there.
    std::optional<int> placeToday;
    std::optional<int> placeAllTime;
    bool operator==(const OnlineRunStatus&) const = default;
};

/// One row of a board; name is empty for an unlisted player.
struct OnlineBoardRow {
    int place = 0;
    std::string name;
    int64_t score = 0;
    std::string date;
    bool operator==(const OnlineBoardRow&) const = default;
};

/// A view of the leaderboard: its best rows, and the player's own row with the rows around it.
struct OnlineBoard {
    std::string board;
    std::vector<OnlineBoardRow> rows;
    std::optional<OnlineBoardRow> me;
    std::vector<OnlineBoardRow> around;
};

/// Today (UTC) and its seed.
struct OnlineDay {
    std::string date;
    uint64_t seed = 0;
    bool operator==(const OnlineDay&) const = default;
};

/// An error's code and, for a second submission against a used ticket, the first run's id.
struct OnlineError {
    std::string error;
    std::string run;
};

/// Reads the server's answers, which are outside input: each is one JSON object of bounded depth, every
/// member the game uses is checked for its kind and range, ids are checked before they go into a path
/// or a header, and names are cleaned as the profile's are. Nothing (with why) for anything else.
class OnlineAnswers {
public:
    static std::optional<OnlinePlayer> Player(std::string_view body, std::string& why);
    static std::optional<OnlineHighScore> HighScore(std::string_view body, std::string& why);
    static std::optional<OnlineTicket> Ticket(std::string_view body, std::string& why);
    /// The answer to a submission (202) or to a status request (200).
    static std::optional<OnlineRunStatus> RunStatus(std::string_view body, std::string& why);
    static std::optional<OnlineBoard> Board(std::string_view body, std::string& why);
    static std::optional<OnlineDay> Day(std::string_view body, std::string& why);
    static std::optional<OnlineError> Error(std::string_view body, std::string& why);

    /// An id the server gave ("p_...", "t_...", "r_..."): the prefix, then 1 to 64 letters, digits,
    /// dashes or underscores, so that it is safe in a path and a header.
    static bool ValidId(std::string_view id, char prefix);
    /// 64 lower-case hex digits.
    static bool ValidSecret(std::string_view secret);
    /// "YYYY-MM-DDTHH:MM:SSZ" as seconds since 1970; nothing when it is not one.
    static std::optional<int64_t> ParseTime(std::string_view text);
    /// Seconds since 1970 as "YYYY-MM-DDTHH:MM:SSZ".
    static std::string FormatTime(int64_t seconds);
    /// "YYYY-MM-DD" with plausible numbers.
    static bool ValidDate(std::string_view text);
};

} // namespace zintor
