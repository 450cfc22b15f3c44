#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace zintor::server {

/// The server's log, as the game's: warnings on stderr, every line in the log file (when one is set),
/// "info: ..." and "warning: ..." with the UTC time. It never holds a secret or a whole client address
/// (Address gives the part that may be logged).
class ServerLog {
public:
    ServerLog() = default;
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    bool SetFile(const std::filesystem::path& path);
    void Info(const std::string& line);
    void Warning(const std::string& line);
    /// Info lines also on stderr (the serving command's own output).
    void SetVerbose(bool on) { verbose = on; }

    /// An address as the log may show it: an IPv4 address without its last byte, an IPv6 one with its
    /// first three groups only.
    static std::string Address(const std::string& address);

private:
    void Write(const char* level, const std::string& line, bool toStderr);

    std::mutex lock;
    std::FILE* file = nullptr;
    bool verbose = false;
};

} // namespace zintor::server
