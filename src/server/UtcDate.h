#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zintor::server {

/// Days and times as the API writes them: UTC, "YYYY-MM-DD" and "YYYY-MM-DDTHH:MM:SSZ".
class UtcDate {
public:
    static std::string Day(int64_t ms);
    static std::string Time(int64_t ms);
    /// The day's seed: the date as the number YYYYMMDD, so that a client offline plays the same one.
    static int64_t DaySeed(const std::string& day);
    /// A "YYYY-MM-DD" that names a real date, or nothing.
    static std::optional<std::string> ParseDay(const std::string& text);
    /// The day n days before day (n >= 0).
    static std::string DaysBefore(const std::string& day, int n);
};

} // namespace zintor::server
