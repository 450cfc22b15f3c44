#include "app/Options.h"

#include <charconv>

namespace zintor {

namespace {
bool ParseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    uint64_t w = 0, h = 0;
    if (x == std::string::npos || !ParseUnsigned(text.substr(0, x), w) ||
        !ParseUnsigned(text.substr(x + 1), h)) {
        return false;
    }
    if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}
} // namespace

std::string Options::Usage() {
    return "usage: zintor [options]\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "  --headless         run without a window, sound card or GL (as fast as the CPU allows)\n"
           "  --frames N         stop after N frames\n"
           "  --seed S           seed of the random numbers (default 1)\n"
           "  --data-dir DIR     keep settings and saved data in DIR instead of the per-user folders\n"
           "  --device NAME      pretend the screen is a phone's, with its safe area (none, iphonex)\n"
           "  --window WxH       window size in points (default 540x960)\n"
           "  --fullscreen       fill the screen\n"
           "  --screenshot FILE  with --frames N: write the window as a PNG after N frames and exit\n"
           "  --audio-out FILE   write the sound of the run to FILE as a WAV file\n"
           "  --autoplay MODE    let the bot play: perfect (taps at the centre) or human (a player's "
           "timing)\n"
           "  --runs N           with --autoplay: play N runs, then quit (default 1)\n"
           "  --max-segments N   with --autoplay: end a run after N placements\n"
           "  --bot-spread MS    with --autoplay human: timing spread in milliseconds (default 35)\n"
           "  --trace FILE       write one JSON line per game event to FILE\n"
           "  --stats            at exit, print frame times, CPU and allocations per frame, peak memory\n";
}

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = flag + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        auto number = [&](uint64_t& out) {
            const std::string* text = value("a number");
            if (!text) {
                return false;
            }
            if (!ParseUnsigned(*text, out)) {
                error = flag + " needs a whole number >= 0, not \"" + *text + "\"";
                return false;
            }
            return true;
        };
        if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--version") {
            options.version = true;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--stats") {
            options.stats = true;
        } else if (flag == "--frames") {
            if (!number(options.frames)) {
                return std::nullopt;
            }
        } else if (flag == "--seed") {
            if (!number(options.seed)) {
                return std::nullopt;
            }
        } else if (flag == "--data-dir") {
            const std::string* dir = value("a folder");
            if (!dir) {
                return std::nullopt;
            }
            if (dir->empty()) {
                error = "--data-dir needs a folder, not an empty string";
                return std::nullopt;
            }
            options.dataDir = *dir;
        } else if (flag == "--device") {
            const std::string* name = value("a device name");
            if (!name) {
                return std::nullopt;
            }
            if (*name != "none" && *name != "iphonex") {
                error = "--device needs none or iphonex, not \"" + *name + "\"";
                return std::nullopt;
            }
            options.device = *name;
        } else if (flag == "--window") {
            const std::string* size = value("a size WxH");
            if (!size) {
                return std::nullopt;
            }
            if (!ParseSize(*size, options.windowWidth, options.windowHeight)) {
                error = "--window needs a size like 540x960 (1 to 16384 each), not \"" + *size + "\"";
                return std::nullopt;
            }
        } else if (flag == "--fullscreen") {
            options.fullscreen = true;
        } else if (flag == "--screenshot") {
            const std::string* file = value("a file name");
            if (!file) {
                return std::nullopt;
            }
            if (file->empty()) {
                error = "--screenshot needs a file name, not an empty string";
                return std::nullopt;
            }
            options.screenshot = *file;
        } else if (flag == "--audio-out") {
            const std::string* file = value("a file name");
            if (!file) {
                return std::nullopt;
            }
            if (file->empty()) {
                error = "--audio-out needs a file name, not an empty string";
                return std::nullopt;
            }
            options.audioOut = *file;
        } else if (flag == "--autoplay") {
            const std::string* mode = value("a mode");
            if (!mode) {
                return std::nullopt;
            }
            if (*mode != "perfect" && *mode != "human") {
                error = "--autoplay needs perfect or human, not \"" + *mode + "\"";
                return std::nullopt;
            }
            options.autoplay = *mode;
        } else if (flag == "--bot-spread") {
            uint64_t ms = 0;
            if (!number(ms)) {
                return std::nullopt;
            }
            if (ms > 1000) {
                error = "--bot-spread needs milliseconds from 0 to 1000, not " + std::to_string(ms);
                return std::nullopt;
            }
            options.botSpreadMs = static_cast<int>(ms);
        } else if (flag == "--runs" || flag == "--max-segments") {
            uint64_t n = 0;
            if (!number(n)) {
                return std::nullopt;
            }
            if (n > 1000000 || (flag == "--runs" && n == 0)) {
                error = flag + " needs a number from " + (flag == "--runs" ? "1" : "0") +
                        " to 1000000, not " + std::to_string(n);
                return std::nullopt;
            }
            (flag == "--runs" ? options.runs : options.maxSegments) = static_cast<int>(n);
        } else if (flag == "--trace") {
            const std::string* file = value("a file name");
            if (!file) {
                return std::nullopt;
            }
            if (file->empty()) {
                error = "--trace needs a file name, not an empty string";
                return std::nullopt;
            }
            options.trace = *file;
        } else {
            error = "unknown option \"" + flag + "\"";
            return std::nullopt;
        }
    }
    if (options.screenshot && options.frames == 0) {
        error = "--screenshot needs --frames N (N >= 1): the picture is taken after frame N";
        return std::nullopt;
    }
    if (options.screenshot && options.headless) {
        error = "--screenshot needs the window; it cannot be used with --headless";
        return std::nullopt;
    }
    return options;
}

} // namespace zintor
