/*
 * Turns the command line into ServerOptions and prints the help text. One table of flags drives
 * both: Parse looks up each argument there and runs its apply function, and Usage lists the same
 * entries, so a new flag needs only a new row. Parse reads the command first, then the flags, and
 * last checks what depends on several of them together. It stops at the first mistake, with the
 * reason in error.
 */
#include "server/ServerOptions.h"

#include <array>
#include <functional>
#include <set>

namespace zintor::server {

namespace {

// One row of the table. apply stores the value in the options and returns false to refuse it; a
// flag without a value gets an empty string.
struct Flag {
    const char* name;
    const char* value; // nullptr: takes none
    const char* help;
    std::function<bool(ServerOptions&, const std::string&)> apply;
};

bool ParsePort(const std::string& text, int& port) {
    // At most five digits reach stoi, so it cannot overflow; 99999 gets through here and is
    // refused by the range below. Signs and spaces are not digits and fail too.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    port = std::stoi(text);
    return port >= 0 && port <= 65535;
}

// Built once, on the first call. The array's size is part of its type, so it must change when a
// row is added.
const std::array<Flag, 9>& Flags() {
    static const std::array<Flag, 9> flags = {{
        {"--listen", "ADDR", "the address to serve on (default 127.0.0.1; 0.0.0.0 for every interface)",
         [](ServerOptions& o, const std::string& v) {
             // The comma expression assigns and then yields true, and && reaches it only when the
             // checks before it passed.
             return !v.empty() && v.size() < 256 && (o.listen = v, true);
         }},
        {"--port", "N", "the port (default 8090; 0: any free one, printed at start)",
         [](ServerOptions& o, const std::string& v) { return ParsePort(v, o.port); }},
        {"--data-dir", "DIR",
         "where the SQLite database, the log and the replays' scratch folders live (default "
         "$XDG_DATA_HOME/zintor-server)",
         [](ServerOptions& o, const std::string& v) { return !v.empty() && (o.dataDir = v, true); }},
        {"--database", "URL",
         "use PostgreSQL at postgresql://[user@]host[:port]/db instead of SQLite; the password comes from "
         "PGPASSFILE (~/.pgpass) or PGPASSWORD, never the command line",
         [](ServerOptions& o, const std::string& v) {
             // rfind from position 0 can match only at the start, so this is a prefix test.
             return (v.rfind("postgresql://", 0) == 0 || v.rfind("postgres://", 0) == 0) &&
                    (o.database = v, true);
         }},
        {"--web", "DIR", "also serve the web build's files from DIR on the same origin",
         [](ServerOptions& o, const std::string& v) { return !v.empty() && (o.web = v, true); }},
        {"--config", "FILE", "the configuration: builds, limits, ranking rules (docs/SERVER.md)",
         [](ServerOptions& o, const std::string& v) { return !v.empty() && (o.config = v, true); }},
        {"--workers", "N", "verifier threads (default: the configuration's, else one per core)",
         [](ServerOptions& o, const std::string& v) {
             // One to four digits, so stoi stays in range and the count is from 1 to 9999; 0 is
             // refused.
             return !v.empty() && v.size() < 5 && v.find_first_not_of("0123456789") == std::string::npos &&
                    (o.workers = std::stoi(v)) >= 1;
         }},
        {"--help", nullptr, "this text", [](ServerOptions& o, const std::string&) { return o.help = true; }},
        {"-h", nullptr, "this text", [](ServerOptions& o, const std::string&) { return o.help = true; }},
    }};
    return flags;
}

} // namespace

// Looks in the two places a password can stand: before the @ of the authority, and in a password=
// parameter. For "u:p@h:1/db" the authority is "u:p@h:1", and the part before the @ holds a colon,
// so the answer is true. For "u@h:1/db" that part is only "u", so the port's colon does not count.
bool ServerOptions::HoldsPassword(const std::string& address) {
    size_t scheme = address.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t end = address.find_first_of("/?", start);
    std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) {
        return true;
    }
    return address.find("password=") != std::string::npos;
}

// args starts after the program's name. A first argument without a dash is the command; otherwise
// the default command stays and all arguments are read as flags.
std::optional<ServerOptions> ServerOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    ServerOptions options;
    size_t i = 0;
    if (!args.empty() && args[0].rfind('-', 0) != 0) {
        const std::string& command = args[0];
        if (command == "serve") {
            options.command = Command::Serve;
        } else if (command == "verify") {
            options.command = Command::Verify;
        } else if (command == "backup" || command == "restore") {
            options.command = command == "backup" ? Command::Backup : Command::Restore;
            // A leading dash means the file was left out and a flag follows, so it is not taken
            // for a file name.
            if (args.size() < 2 || args[1].empty() || args[1].rfind('-', 0) == 0) {
                error = command + " needs the backup's file";
                return std::nullopt;
            }
            options.file = args[1];
            // Steps over the file; the increment after the chain steps over the command, so flags
            // start at index 2.
            ++i;
        } else {
            error = "unknown command " + command;
            return std::nullopt;
        }
        ++i;
    }
    std::set<std::string> seen;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const Flag* flag = nullptr;
        for (const Flag& f : Flags()) {
            if (arg == f.name) {
                flag = &f;
            }
        }
        if (!flag) {
            error = "unknown flag " + arg;
            return std::nullopt;
        }
        // insert reports false for a name already there, so a repeated flag is an error instead of
        // the last one winning.
        if (!seen.insert(flag->name).second) {
            error = arg + " given twice";
            return std::nullopt;
        }
        std::string value;
        if (flag->value) {
            if (i + 1 >= args.size()) {
                error = arg + " needs " + flag->value;
                return std::nullopt;
            }
            // Takes the next argument whatever it looks like, and moves i on so the loop does not
            // read it as a flag. After "--port --web" the value is "--web", which ParsePort
            // refuses.
            value = args[++i];
        }
        if (!flag->apply(options, value)) {
            error = "bad value for " + arg + (arg == "--database" ? " (a postgresql:// address)" : "");
            return std::nullopt;
        }
    }
    // Checked after the loop, and the message does not repeat the address, so the password is not
    // printed again.
    if (options.database && HoldsPassword(*options.database)) {
        error = "--database must not hold a password: give it through PGPASSFILE or PGPASSWORD";
        return std::nullopt;
    }
    // Needs the loop to be finished, because --database may stand anywhere among the flags.
    if (options.command == Command::Verify && !options.database) {
        error = "verify needs --database (with SQLite the server verifies runs itself)";
        return std::nullopt;
    }
    return options;
}

std::string ServerOptions::Usage() {
    std::string text = "Usage: zintor-server [serve] [OPTION]...\n"
                       "  or:  zintor-server verify --database URL [OPTION]...\n"
                       "  or:  zintor-server backup FILE [--data-dir DIR]\n"
                       "  or:  zintor-server restore FILE [--data-dir DIR]\n\n"
                       "Commands:\n"
                       "  serve           serve the API (docs/API.md); the default\n"
                       "  verify          only verify queued runs, beside servers on one PostgreSQL\n"
                       "  backup FILE     an online copy of the SQLite database\n"
                       "  restore FILE    put a backup back (server stopped)\n\n"
                       "Options:\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Pads the left side to 18 columns, in line with the command list above, and keeps at
        // least one space after a longer one: "  --port N" has 10 characters and gets 8 spaces.
        left.resize(std::max<size_t>(left.size() + 1, 18), ' ');
        text += left + f.help + "\n";
    }
    return text;
}

} // namespace zintor::server
