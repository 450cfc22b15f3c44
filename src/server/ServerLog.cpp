/*
 * Writes log lines to stderr, to a file, or to both. Info and Warning differ only in their level
 * and in whether stderr gets the line; both go through Write, whose lock keeps lines from
 * different threads whole.
 */
#include "server/ServerLog.h"

#include <ctime>

namespace zintor::server {

ServerLog::~ServerLog() {
    if (file) {
        std::fclose(file);
    }
}

bool ServerLog::SetFile(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> hold(lock);
    if (file) {
        std::fclose(file);
    }
    // Opened for appending, so earlier lines survive a restart. On failure file is null and Write
    // skips it.
    file = std::fopen(path.c_str(), "a");
    return file != nullptr;
}

void ServerLog::Info(const std::string& line) {
    Write("info", line, verbose);
}

void ServerLog::Warning(const std::string& line) {
    Write("warning", line, true);
}

void ServerLog::Write(const char* level, const std::string& line, bool toStderr) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard<std::mutex> hold(lock);
    if (toStderr) {
        std::fprintf(stderr, "zintor-server: %s: %s\n", level, line.c_str());
    }
    if (file) {
        std::fprintf(file, "%s %s: %s\n", stamp, level, line.c_str());
        // Flushed after each line, so a crash does not lose lines still in the buffer.
        std::fflush(file);
    }
}

std::string ServerLog::Address(const std::string& address) {
    if (address.find(':') != std::string::npos) {
        // Finds the third colon: "a:b:c:d" is cut at 5 and becomes "a:b:c:x".
        size_t cut = 0;
        for (int groups = 0; groups < 3 && cut != std::string::npos; ++groups) {
            cut = address.find(':', cut == 0 ? 0 : cut + 1);
        }
        return (cut == std::string::npos ? address : address.substr(0, cut)) + ":x";
    }
    // "a.b.c.d" becomes "a.b.c.x"; text without a dot is logged as "?".
    size_t last = address.rfind('.');
    return last == std::string::npos ? "?" : address.substr(0, last) + ".x";
}

} // namespace zintor::server
