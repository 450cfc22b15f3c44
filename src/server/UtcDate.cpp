/*
 * Converts between epoch milliseconds, UTC date texts and day seeds with the chrono calendar.
 * ParseDay is the strict reader; DaySeed and DaysBefore read their day without checking it, so
 * they need a text that ParseDay would accept.
 */
#include "server/UtcDate.h"

#include <chrono>
#include <cstdio>

namespace zintor::server {

namespace {

std::chrono::year_month_day DateOf(int64_t ms) {
    using namespace std::chrono;
    // Rounds down, not towards zero: -1 ms falls on 1969-12-31, not on 1970-01-01.
    return year_month_day(floor<days>(sys_time<milliseconds>(milliseconds(ms))));
}

std::string Format(const std::chrono::year_month_day& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    return text;
}

} // namespace

std::string UtcDate::Day(int64_t ms) {
    return Format(DateOf(ms));
}

std::string UtcDate::Time(int64_t ms) {
    using namespace std::chrono;
    sys_time<milliseconds> at{milliseconds(ms)};
    auto day = floor<days>(at);
    hh_mm_ss<seconds> clock(floor<seconds>(at - day));
    char text[32];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02dZ", Format(year_month_day(day)).c_str(),
                  int(clock.hours().count()), int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

int64_t UtcDate::DaySeed(const std::string& day) {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    std::sscanf(day.c_str(), "%4d-%2u-%2u", &y, &m, &d);
    // "2024-03-07" gives 20240000 + 300 + 7 = 20240307.
    return int64_t(y) * 10000 + int64_t(m) * 100 + int64_t(d);
}

std::optional<std::string> UtcDate::ParseDay(const std::string& text) {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    char tail = 0;
    // The tail must stay unread: "2024-03-7x" has ten characters and both dashes, but its x makes
    // a fourth field.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) {
        return std::nullopt;
    }
    std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
    // ok() turns down days such as 2024-02-30; writing the date back turns down "2024- 3-07",
    // since sscanf skips the blank.
    if (!date.ok() || Format(date) != text) {
        return std::nullopt;
    }
    return text;
}

std::string UtcDate::DaysBefore(const std::string& day, int n) {
    using namespace std::chrono;
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    std::sscanf(day.c_str(), "%4d-%2u-%2u", &y, &m, &d);
    // Counted on the day line, so months and leap years come out right: one day before 2024-03-01
    // is 2024-02-29.
    sys_days at = sys_days(year_month_day{year(y), month(m), std::chrono::day(d)}) - days(n);
    return Format(year_month_day(at));
}

} // namespace zintor::server
