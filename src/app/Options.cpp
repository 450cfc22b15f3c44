/*
 * Turns the command line into an Options value, or into one error message and nothing else. The
 * table kFlags drives both the parser and the help text: Parse finds each argument's entry, takes
 * the following argument when the entry wants a value, and calls the entry's apply function to
 * check and store it. Rules between flags wait until all arguments are read, so the order in which
 * they are typed does not decide what is accepted. A new flag is mostly a new table entry, plus a
 * line in kBotFlags or the replay clashes where those rules concern it.
 */
#include "app/Options.h"

#include "platform/services/ServerAddress.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace zintor {

namespace {

/// The largest window side a GL driver is sure to take; a real screen limits the window further.
constexpr uint64_t kMaxWindowSide = 8192;

/// Flags that only the autoplay bot reads.
constexpr std::array<const char*, 3> kBotFlags = {"--runs", "--max-segments", "--bot-spread"};

// The whole text must be digits: "12x" fails because from_chars stops before the end, and a number
// too large for 64 bits fails through ec. out may already be changed on failure ("12x" leaves 12
// in it), so callers must not use it then.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first lower-case x: "540x960" gives 540 and 960, while "540x" fails on the empty
// second half and "1x2x3" on the rest "2x3". width and height are written only once both sides are
// good, so a refused size leaves the defaults alone.
bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    uint64_t w = 0, h = 0;
    if (x == std::string::npos || !ParseUnsigned(text.substr(0, x), w) ||
        !ParseUnsigned(text.substr(x + 1), h)) {
        return false;
    }
    // The upper limit also keeps the casts to int below from losing anything.
    if (w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide) {
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

/// Stores a flag's value in the options (a switch gets an empty value); false, with the reason in
/// error, when the value is not one the flag takes.
using Apply = bool (*)(Options& options, const std::string& flag, const std::string& value,
                       std::string& error);

/// One command-line flag: how it is spelled, the value it takes, its help line and what it sets.
struct Flag {
    // Compared as text by FindFlag and printed by Usage, so it must not be null.
    const char* name;
    /// Another spelling that the help does not show, or nullptr.
    const char* alias;
    /// The value as the help shows it ("N", "FILE"); nullptr for a switch.
    const char* argument;
    /// What the flag needs, for the error when its value is missing ("a number").
    const char* needs;
    // Usage prints this on one line without wrapping it.
    const char* help;
    // A switch's function returns the value of its own assignment, which is true and so counts as
    // success.
    Apply apply;
};

// Adds the error message to ParseUnsigned; the flag's spelling comes in as a parameter so that one
// function serves all the numeric flags.
bool Number(const std::string& flag, const std::string& text, uint64_t& out, std::string& error) {
    if (!ParseUnsigned(text, out)) {
        error = flag + " needs a whole number >= 0, not \"" + text + "\"";
        return false;
    }
    return true;
}

// Refuses only an empty name; whether the file exists or can be opened is not looked at here.
// Without the check, an empty string would still set the optional, and the flag would count as
// given.
bool FileName(const std::string& flag, const std::string& text, std::optional<std::filesystem::path>& out,
              std::string& error) {
    if (text.empty()) {
        error = flag + " needs a file name, not an empty string";
        return false;
    }
    out = text;
    return true;
}

/// A count from low to 1000000, as the bot's limits take it.
bool BotCount(const std::string& flag, const std::string& text, uint64_t low, int& out, std::string& error) {
    uint64_t n = 0;
    if (!Number(flag, text, n, error)) {
        return false;
    }
    // The upper bound makes the cast to int safe. low differs by flag: --runs starts at 1,
    // --max-segments at 0.
    if (n < low || n > 1000000) {
        error =
            flag + " needs a number from " + std::to_string(low) + " to 1000000, not " + std::to_string(n);
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

// In the order of the help.
const std::array<Flag, 20> kFlags = {{
    {"--help", "-h", nullptr, nullptr, "show this help and exit",
     [](Options& o, const std::string&, const std::string&, std::string&) { return o.help = true; }},
    {"--version", nullptr, nullptr, nullptr, "show the version and exit",
     [](Options& o, const std::string&, const std::string&, std::string&) { return o.version = true; }},
    {"--headless", nullptr, nullptr, nullptr,
     "run without a window, sound card or GL (as fast as the CPU allows)",
     [](Options& o, const std::string&, const std::string&, std::string&) { return o.headless = true; }},
    {"--frames", nullptr, "N", "a number", "stop after N frames",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         // Zero is accepted here; CheckCombination refuses it only together with --screenshot.
         return Number(f, v, o.frames, e);
     }},
    {"--seed", nullptr, "S", "a number", "seed of the random numbers (default 1)",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         return Number(f, v, o.seed, e);
     }},
    {"--data-dir", nullptr, "DIR", "a folder",
     "keep settings and saved data in DIR instead of the per-user folders",
     [](Options& o, const std::string&, const std::string& v, std::string& e) {
         if (v.empty()) {
             e = "--data-dir needs a folder, not an empty string";
             return false;
         }
         o.dataDir = v;
         return true;
     }},
    {"--device", nullptr, "NAME", "a device name",
     "pretend the screen is a phone's, with its safe area (none, iphonex)",
     [](Options& o, const std::string&, const std::string& v, std::string& e) {
         if (v != "none" && v != "iphonex") {
             e = "--device needs none or iphonex, not \"" + v + "\"";
             return false;
         }
         o.device = v;
         return true;
     }},
    {"--window", nullptr, "WxH", "a size WxH", "window size in points (default 540x960)",
     [](Options& o, const std::string&, const std::string& v, std::string& e) {
         if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
             e = "--window needs a size like 540x960 (1 to " + std::to_string(kMaxWindowSide) +
                 " each), not \"" + v + "\"";
             return false;
         }
         return true;
     }},
    {"--fullscreen", nullptr, nullptr, nullptr, "fill the screen",
     [](Options& o, const std::string&, const std::string&, std::string&) { return o.fullscreen = true; }},
    {"--screenshot", nullptr, "FILE", "a file name",
     "with --frames N: write the window as a PNG after N frames and exit (the sound, unheard, keeps to "
     "the frames' clock, so every run gives the same picture)",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         return FileName(f, v, o.screenshot, e);
     }},
    {"--audio-out", nullptr, "FILE", "a file name", "write the sound of the run to FILE as a WAV file",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         return FileName(f, v, o.audioOut, e);
     }},
    {"--autoplay", nullptr, "MODE", "a mode",
     "let the bot play: perfect (taps at the centre) or human (a player's timing)",
     [](Options& o, const std::string&, const std::string& v, std::string& e) {
         // A mode that passes is never empty, which lets CheckCombination read an empty autoplay
         // as no bot.
         if (v != "perfect" && v != "human") {
             e = "--autoplay needs perfect or human, not \"" + v + "\"";
             return false;
         }
         o.autoplay = v;
         return true;
     }},
    {"--runs", nullptr, "N", "a number", "with --autoplay: play N runs, then quit (default 1)",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         return BotCount(f, v, 1, o.runs, e);
     }},
    {"--max-segments", nullptr, "N", "a number", "with --autoplay: end a run after N placements",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         return BotCount(f, v, 0, o.maxSegments, e);
     }},
    {"--bot-spread", nullptr, "MS", "a number",
     "with --autoplay human: timing spread in milliseconds (default 35)",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         // Read into a 64-bit local first, so that the range is checked before the value is
         // narrowed to int.
         uint64_t ms = 0;
         if (!Number(f, v, ms, e)) {
             return false;
         }
         if (ms > 1000) {
             e = "--bot-spread needs milliseconds from 0 to 1000, not " + std::to_string(ms);
             return false;
         }
         o.botSpreadMs = static_cast<int>(ms);
         return true;
     }},
    {"--trace", nullptr, "FILE", "a file name", "write one JSON line per game event to FILE",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         return FileName(f, v, o.trace, e);
     }},
    {"--record", nullptr, "FILE", "a file name",
     "write a recording of the session to FILE: the seed, each frame's length, every input",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         return FileName(f, v, o.record, e);
     }},
    {"--replay", nullptr, "FILE", "a file name",
     "play the recording in FILE in place of the player (headless: at its screen size)",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         return FileName(f, v, o.replay, e);
     }},
    {"--server", nullptr, "URL", "an address",
     "the game's online services at URL (\"http://127.0.0.1:8090\"; \"none\": play offline), for this "
     "session; without it, the one kept in options.json",
     [](Options& o, const std::string& f, const std::string& v, std::string& e) {
         std::string why;
         // "none" is let through before parsing, as it is not an address. The parsed result serves
         // only as a check: the options keep the text as it was typed.
         if (v != "none" && !ServerAddress::Parse(v, why)) {
             e = f + " needs an http:// or https:// address or none, not \"" + v + "\": " + why;
             return false;
         }
         o.server = v;
         return true;
     }},
    {"--stats", nullptr, nullptr, nullptr,
     "at exit, print frame times, CPU and allocations per frame, peak memory (F3 in the window shows them "
     "live)",
     [](Options& o, const std::string&, const std::string&, std::string&) { return o.stats = true; }},
}};

// Returns a pointer into kFlags, the same one for a flag's name and its alias, so callers can
// compare flags by address. The array's declared size must match its entries: a spare slot would
// have a null name, which the comparison here cannot take.
const Flag* FindFlag(const std::string& spelled) {
    for (const Flag& flag : kFlags) {
        if (spelled == flag.name || (flag.alias && spelled == flag.alias)) {
            return &flag;
        }
    }
    return nullptr;
}

/// The rules between flags, checked once every flag is read; given holds the flags that were.
bool CheckCombination(const Options& options, const std::vector<const Flag*>& given, std::string& error) {
    // Goes by the flags typed, not by the values stored: "--runs 1" stores the same number as the
    // default, yet still needs --autoplay. The error names the first offending flag on the command
    // line.
    for (const Flag* flag : given) {
        // Compares text through std::string, since equal literals in two tables need not share an
        // address.
        bool forTheBot = std::find_if(kBotFlags.begin(), kBotFlags.end(), [flag](const char* name) {
                             return std::string(name) == flag->name;
                         }) != kBotFlags.end();
        if (forTheBot && options.autoplay.empty()) {
            error = std::string(flag->name) + " is for the bot: it needs --autoplay MODE";
            return false;
        }
    }
    // "--frames 0 --screenshot a.png" passes flag by flag and is stopped here.
    if (options.screenshot && options.frames == 0) {
        error = "--screenshot needs --frames N (N >= 1): the picture is taken after frame N";
        return false;
    }
    // The recording holds who played and with which numbers; a second source would disagree with it.
    const std::array<std::pair<const char*, const char*>, 4> clashes = {{
        {"--autoplay", "the player's input"},
        {"--seed", "its seed"},
        {"--device", "its device"},
        {"--record", "the session already"},
    }};
    // The bot's own flags need no entry among the clashes: without --autoplay the first loop has
    // refused them, and with it --autoplay itself clashes here.
    for (const Flag* flag : given) {
        for (auto [name, held] : clashes) {
            if (options.replay && std::string(flag->name) == name) {
                error = std::string(name) + " cannot be used with --replay: the recording holds " + held;
                return false;
            }
        }
    }
    if (options.screenshot && options.headless) {
        error = "--screenshot needs the window; it cannot be used with --headless";
        return false;
    }
    return true;
}

} // namespace

// Builds the help from kFlags, so its order is the table's order.
std::string Options::Usage() {
    constexpr size_t kHelpColumn = 19;
    std::string usage = "Usage: zintor [OPTION]...\n\nOptions:\n";
    for (const Flag& flag : kFlags) {
        std::string spelled = flag.name;
        if (flag.argument) {
            spelled += std::string(" ") + flag.argument;
        }
        // Pads the spelling to the help column: "--frames N" has 10 characters and gets 9 spaces.
        // A spelling of 19 or more would still get one space, because size() + 1 then wins;
        // resizing to the bare column would cut it short.
        spelled.resize(std::max(kHelpColumn, spelled.size() + 1), ' ');
        usage += "  " + spelled + flag.help + "\n";
    }
    return usage;
}

// args must not contain the program's name, since the first element is already looked up as a
// flag. Reading stops at the first error, and the half-filled options are dropped with it. --help
// does not end the parsing: "--help --bogus" is still an error.
std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options options;
    std::vector<const Flag*> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& spelled = args[i];
        // The whole argument is looked up, so "--frames=10" is an unknown option; the value has to
        // be an argument of its own.
        const Flag* flag = FindFlag(spelled);
        if (!flag) {
            error = "unknown option \"" + spelled + "\"";
            return std::nullopt;
        }
        // Which of two values was meant cannot be known, so neither is taken.
        if (std::find(given.begin(), given.end(), flag) != given.end()) {
            // "-h --help" ends here too, as both spellings lead to the same entry.
            error = std::string(flag->name) + " is given more than once";
            return std::nullopt;
        }
        given.push_back(flag);
        std::string value;
        if (flag->argument) {
            if (i + 1 >= args.size()) {
                error = spelled + " needs " + flag->needs;
                return std::nullopt;
            }
            // Taken whatever it looks like, and skipped by the loop: "--record --stats" records to
            // a file named "--stats" and does not turn the statistics on.
            value = args[++i];
        }
        if (!flag->apply(options, spelled, value, error)) {
            return std::nullopt;
        }
    }
    // Has to come after the loop: "--runs 5 --autoplay human" is valid, though --autoplay is still
    // unset when --runs is read.
    if (!CheckCombination(options, given, error)) {
        return std::nullopt;
    }
    return options;
}

} // namespace zintor
