/*
 * Turns the text of a server's answer into a checked struct, or into nothing plus a reason in why.
 * Each public reader hands ReadAnswer a lambda; ReadAnswer parses the body, wraps the object in a
 * Reader and lets the lambda build the value from it. A failed read does not stop the lambda:
 * Reader notes the failure and returns a filler value, and ReadAnswer discards the whole result at
 * the end unless Ok still holds. The saved account's tickets and run statuses are read back
 * through the same functions, so what the game writes there must pass these checks too.
 */
#include "platform/services/OnlineAnswers.h"

#include "platform/services/LocalGameServices.h"
#include "platform/storage/JsonFile.h"

#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

namespace zintor {

namespace {
using Json = nlohmann::json;

/// The checks every member read goes through; the first failure is kept for the warning.
class Reader {
public:
    // Both arguments are held by reference, so the parsed object and the caller's why must outlive
    // the Reader.
    Reader(const Json& object, std::string& why) : object(object), why(why) {}
    bool Ok() const { return ok; }

    // An optional member that is null counts as absent. A required one that is null is returned as
    // found, and the caller's check of its kind then fails it.
    const Json* Find(const char* name, bool required) {
        auto member = object.find(name);
        if (member == object.end() || (!required && member->is_null())) {
            if (required) {
                Fail(std::string("\"") + name + "\" is missing");
            }
            return nullptr;
        }
        return &*member;
    }
    std::string String(const char* name, bool required = true) {
        const Json* value = Find(name, required);
        if (!value) {
            return {};
        }
        // The kind is tested first because get_ref throws on a value that is not a string. The
        // limit of 256 counts bytes, not characters.
        if (!value->is_string() || value->get_ref<const std::string&>().size() > 256) {
            Fail(std::string("\"") + name + "\" is not a short string");
            return {};
        }
        return value->get<std::string>();
    }
    // The text is returned even when it is not a valid id, so a caller must look at Ok before
    // using it.
    std::string Id(const char* name, char prefix) {
        std::string id = String(name);
        if (ok && !OnlineAnswers::ValidId(id, prefix)) {
            Fail(std::string("\"") + name + "\" is not an id");
        }
        return id;
    }
    // Needs a high that is not negative, since it is compared as an unsigned number. A number
    // written with a fraction or exponent, such as 5.0, is refused because the parser stores it as
    // floating point.
    std::optional<int64_t> Integer(const char* name, int64_t low, int64_t high, bool required = true) {
        const Json* value = Find(name, required);
        if (!value) {
            return std::nullopt;
        }
        // The parser stores whole numbers without a minus sign as unsigned, and is_number_integer
        // is true for those as well, so this case has to come first. Comparing before the cast
        // matters: 18446744073709551615 fails against high here, while cast to int64_t it would be
        // -1.
        if (value->is_number_unsigned()) {
            uint64_t n = value->get<uint64_t>();
            if (n <= uint64_t(high) && int64_t(n) >= low) {
                return int64_t(n);
            }
        } else if (value->is_number_integer()) {
            int64_t n = value->get<int64_t>();
            if (n >= low && n <= high) {
                return n;
            }
        }
        Fail(std::string("\"") + name + "\" is not a whole number from " + std::to_string(low) + " to " +
             std::to_string(high));
        return std::nullopt;
    }
    bool Bool(const char* name, bool required = true) {
        const Json* value = Find(name, required);
        if (!value) {
            return false;
        }
        if (!value->is_boolean()) {
            Fail(std::string("\"") + name + "\" is not true or false");
            return false;
        }
        return value->get<bool>();
    }
    // Once a failure is noted, nothing sets ok back, so one look at Ok after several reads covers
    // them all.
    void Fail(const std::string& text) {
        if (ok) {
            why = text;
        }
        ok = false;
    }

private:
    const Json& object;
    std::string& why;
    bool ok = true;
};

// ParseObject leaves its own reason in why, which is then wrapped in a sentence that names the
// answer as the culprit.
std::optional<Json> Object(std::string_view body, std::string& why) {
    std::optional<Json> document = JsonFile::ParseObject(body, &why);
    if (!document) {
        why = "the answer is not a JSON object (" + why + ")";
    }
    return document;
}

/// An answer read from body, a JSON object: take reads its members and builds it; nothing (with why)
/// when the body is not an object, or a member is missing or wrong.
template <class T, class Take>
std::optional<T> ReadAnswer(std::string_view body, std::string& why, Take take) {
    std::optional<Json> document = Object(body, why);
    if (!document) {
        return std::nullopt;
    }
    Reader read(*document, why);
    // The answer can be empty while read is still Ok: a lambda that fails outside the Reader
    // returns nothing and has set why itself.
    std::optional<T> answer = take(read, *document);
    return read.Ok() ? answer : std::nullopt;
}

// A name that is missing or null reads as an empty string, while place, score and date are
// required. The fillers from value_or are never seen by a caller, because a failed read returns
// nothing.
std::optional<OnlineBoardRow> Row(const Json& item, std::string& why) {
    if (!item.is_object()) {
        why = "a row is not an object";
        return std::nullopt;
    }
    Reader read(item, why);
    OnlineBoardRow row;
    row.place = int(read.Integer("place", 1, std::numeric_limits<int>::max()).value_or(0));
    row.score = read.Integer("score", 0, std::numeric_limits<int64_t>::max()).value_or(0);
    row.name = LocalGameServices::CleanName(read.String("name", false));
    row.date = read.String("date");
    if (read.Ok() && !OnlineAnswers::ValidDate(row.date)) {
        read.Fail("a row's \"date\" is not a date");
    }
    return read.Ok() ? std::optional<OnlineBoardRow>(row) : std::nullopt;
}

// A missing list is the same as an empty one, but a null or a list longer than cap is an error.
// One bad row fails the whole list; rows may then hold the ones before it, so the caller has to
// drop them.
bool Rows(const Json& document, const char* name, size_t cap, std::vector<OnlineBoardRow>& rows,
          std::string& why) {
    auto member = document.find(name);
    if (member == document.end()) {
        return true;
    }
    if (!member->is_array() || member->size() > cap) {
        why = std::string("\"") + name + "\" is not a list of at most " + std::to_string(cap) + " rows";
        return false;
    }
    for (const Json& item : *member) {
        std::optional<OnlineBoardRow> row = Row(item, why);
        if (!row) {
            return false;
        }
        rows.push_back(std::move(*row));
    }
    return true;
}

// The caller must make sure that at + count lies within text, as nothing here checks it. For "07"
// the value goes 0, then 0 * 10 + 7 = 7.
bool Digits(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Looks only at the first 10 characters, so it serves both a bare date and the start of a time.
// The size test comes first and guards the fixed positions after it. The day is held to 1 to 31
// whatever the month.
bool DateParts(std::string_view text, int& year, int& month, int& day) {
    return text.size() >= 10 && text[4] == '-' && text[7] == '-' && Digits(text, 0, 4, year) &&
           Digits(text, 5, 2, month) && Digits(text, 8, 2, day) && year >= 2000 && month >= 1 &&
           month <= 12 && day >= 1 && day <= 31;
}
} // namespace

bool OnlineAnswers::ValidId(std::string_view id, char prefix) {
    // The length goes first so that id[0] and id[1] exist: 3 is the prefix, the underscore and one
    // character, 66 is the same two and 64 characters.
    if (id.size() < 3 || id.size() > 66 || id[0] != prefix || id[1] != '_') {
        return false;
    }
    for (char c : id.substr(2)) {
        // Plain ranges instead of isalnum keep the result independent of the locale, and a byte of
        // a multi-byte character matches none of them.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool OnlineAnswers::ValidSecret(std::string_view secret) {
    if (secret.size() != 64) {
        return false;
    }
    for (char c : secret) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool OnlineAnswers::ValidDate(std::string_view text) {
    int year = 0, month = 0, day = 0;
    return text.size() == 10 && DateParts(text, year, month, day);
}

std::optional<int64_t> OnlineAnswers::ParseTime(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Each part is checked in its place before any number is used. Second 60 is let through for a
    // leap second; timegm carries it into the next minute.
    if (text.size() != 20 || !DateParts(text, year, month, day) || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z' || !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) ||
        !Digits(text, 17, 2, second) || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0: "2024-01-01T00:00:00Z" gives 124 and 0,
    // and the result is 1704067200.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm takes the parts as UTC; mktime would shift them by the machine's time zone.
    return int64_t(timegm(&parts));
}

std::string OnlineAnswers::FormatTime(int64_t seconds) {
    std::time_t when = std::time_t(seconds);
    std::tm parts{};
    char text[32] = "";
    // gmtime_r returns null when the year does not fit, and the text then stays empty, which
    // ParseTime refuses.
    if (gmtime_r(&when, &parts)) {
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    }
    return text;
}

std::optional<OnlinePlayer> OnlineAnswers::Player(std::string_view body, std::string& why) {
    auto take = [&](Reader& read, const Json&) -> std::optional<OnlinePlayer> {
        OnlinePlayer player{read.Id("player", 'p'), read.String("secret")};
        if (read.Ok() && !ValidSecret(player.secret)) {
            read.Fail("\"secret\" is not 64 hex digits");
        }
        return player;
    };
    return ReadAnswer<OnlinePlayer>(body, why, take);
}

std::optional<OnlineHighScore> OnlineAnswers::HighScore(std::string_view body, std::string& why) {
    auto take = [&](Reader& read, const Json&) -> std::optional<OnlineHighScore> {
        const int64_t top = std::numeric_limits<int>::max();
        OnlineHighScore score;
        score.highScore = int(read.Integer("highScore", 0, top).value_or(0));
        // An absent or null pending stays empty. One that is out of range still fails the whole
        // answer, because Integer notes the failure as well as returning nothing.
        if (std::optional<int64_t> pending = read.Integer("pending", 0, top, false)) {
            score.pending = int(*pending);
        }
        return score;
    };
    return ReadAnswer<OnlineHighScore>(body, why, take);
}

std::optional<OnlineTicket> OnlineAnswers::Ticket(std::string_view body, std::string& why) {
    auto take = [&](Reader& read, const Json&) -> std::optional<OnlineTicket> {
        OnlineTicket ticket;
        ticket.ticket = read.Id("ticket", 't');
        // The upper bound is that of int64_t, so the seed survives being held as signed or
        // unsigned.
        ticket.seed = uint64_t(read.Integer("seed", 1, std::numeric_limits<int64_t>::max()).value_or(0));
        ticket.daily = read.Bool("daily", false);
        std::string expires = read.String("expires");
        if (read.Ok()) {
            std::optional<int64_t> when = ParseTime(expires);
            if (!when) {
                read.Fail("\"expires\" is not a time");
            }
            ticket.expires = when.value_or(0);
        }
        return ticket;
    };
    return ReadAnswer<OnlineTicket>(body, why, take);
}

std::optional<OnlineRunStatus> OnlineAnswers::RunStatus(std::string_view body, std::string& why) {
    // Only the run's id and its status are required. A queued run can therefore be told of with
    // those two, leaving the score at 0 and the rest empty.
    auto take = [&](Reader& read, const Json&) -> std::optional<OnlineRunStatus> {
        OnlineRunStatus status;
        status.run = read.Id("run", 'r');
        status.status = read.String("status");
        if (read.Ok() && status.status != "queued" && status.status != "verified" &&
            status.status != "rejected") {
            read.Fail("\"status\" is not queued, verified or rejected");
        }
        // The reason is picked by status, from "reason" for a rejected run and from "notRanked"
        // for the others. RunStatusJson writes it back under the same choice.
        status.ranked = read.Bool("ranked", false);
        status.why =
            status.status == "rejected" ? read.String("reason", false) : read.String("notRanked", false);
        status.score = read.Integer("score", 0, std::numeric_limits<int64_t>::max(), false).value_or(0);
        status.day = read.String("day", false);
        if (read.Ok() && !status.day.empty() && !ValidDate(status.day)) {
            read.Fail("\"day\" is not a date");
        }
        status.daily = read.Bool("daily", false);
        if (const Json* place = read.Find("place", false)) {
            if (!place->is_object()) {
                read.Fail("\"place\" is not an object");
            } else {
                // This second Reader keeps its own ok, so its failure has to be passed on to read
                // below, or ReadAnswer would accept the answer. Both share why, which already
                // holds the text by then.
                Reader places(*place, why);
                const int64_t top = std::numeric_limits<int>::max();
                if (auto today = places.Integer("today", 1, top, false)) {
                    status.placeToday = int(*today);
                }
                if (auto allTime = places.Integer("allTime", 1, top, false)) {
                    status.placeAllTime = int(*allTime);
                }
                if (!places.Ok()) {
                    read.Fail(why);
                }
            }
        }
        return status;
    };
    return ReadAnswer<OnlineRunStatus>(body, why, take);
}

std::optional<OnlineBoard> OnlineAnswers::Board(std::string_view body, std::string& why) {
    auto take = [&](Reader& read, const Json& document) -> std::optional<OnlineBoard> {
        OnlineBoard board;
        board.board = read.String("board");
        // Rows and Row report through why and their result, not through read, so a failure in them
        // must leave with nothing here.
        if (!read.Ok() || !Rows(document, "rows", 100, board.rows, why) ||
            !Rows(document, "around", 5, board.around, why)) {
            return std::nullopt;
        }
        if (const Json* me = read.Find("me", false)) {
            board.me = Row(*me, why);
            if (!board.me) {
                return std::nullopt;
            }
        }
        return board;
    };
    return ReadAnswer<OnlineBoard>(body, why, take);
}

std::optional<OnlineDay> OnlineAnswers::Day(std::string_view body, std::string& why) {
    auto take = [&](Reader& read, const Json&) -> std::optional<OnlineDay> {
        OnlineDay day{read.String("date"),
                      uint64_t(read.Integer("seed", 1, std::numeric_limits<int64_t>::max()).value_or(0))};
        if (read.Ok() && !ValidDate(day.date)) {
            read.Fail("\"date\" is not a date");
        }
        return day;
    };
    return ReadAnswer<OnlineDay>(body, why, take);
}

std::optional<OnlineError> OnlineAnswers::Error(std::string_view body, std::string& why) {
    auto take = [&](Reader& read, const Json&) -> std::optional<OnlineError> {
        OnlineError error{read.String("error"), read.String("run", false)};
        // The id is checked because the game later puts it into the path of a status request.
        if (read.Ok() && !error.run.empty() && !ValidId(error.run, 'r')) {
            read.Fail("\"run\" is not an id");
        }
        return error;
    };
    return ReadAnswer<OnlineError>(body, why, take);
}

} // namespace zintor
