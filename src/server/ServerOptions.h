#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zintor::server {

/// zintor-server's command line: a command (serve, the default; verify; backup FILE; restore FILE) and
/// its flags, parsed from one table that also gives --help.
struct ServerOptions {
    enum class Command { Serve, Verify, Backup, Restore };
    Command command = Command::Serve;
    std::string listen = "127.0.0.1";
    int port = 8090;
    std::optional<std::filesystem::path> dataDir;
    /// A postgresql:// address; none: the SQLite file in the data folder.
    std::optional<std::string> database;
    std::optional<std::filesystem::path> web;
    std::optional<std::filesystem::path> config;
    /// Verifier threads (serve with SQLite, or verify); 0: the configuration's number.
    int workers = 0;
    /// The backup's file (backup, restore).
    std::filesystem::path file;
    bool help = false;

    /// The options, or nothing with what is wrong in error.
    static std::optional<ServerOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
    /// True when a database address holds a password, which must come from libpq's own means instead.
    static bool HoldsPassword(const std::string& address);
};

} // namespace zintor::server
