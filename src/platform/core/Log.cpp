/*
 * Writes info and warning lines to an optional file and keeps the latest warnings in memory. A
 * warning is first stored, then throttled by its exact text, and only then goes to stderr and,
 * through Write, to the file. OpenFile sets the byte count and Write advances it; past the limit,
 * RotateFile moves the file aside and opens a new one.
 */
#include "platform/core/Log.h"

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace zintor {

Log::Log() {
    clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

Log::~Log() {
    if (file) {
        std::fclose(file);
    }
}

bool Log::SetFile(const std::filesystem::path& path) {
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    filePath = path;
    std::error_code ec;
    // A symbolic link is not a regular file here, so it goes to OpenFile, where O_NOFOLLOW refuses
    // it. A missing file also goes there and is created.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) &&
        std::filesystem::file_size(path, ec) > kMaxFileBytes) {
        RotateFile();
    } else if (!OpenFile()) {
        filePath.clear();
        Warning("cannot open the log file " + path.string());
        return false;
    }
    return file != nullptr;
}

bool Log::OpenFile() {
    int fd = ::open(filePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!file) {
        // When fdopen fails, the descriptor is still ours to close.
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(filePath, ec);
    fileBytes = ec ? 0 : uint64_t(size);
    return true;
}

void Log::RotateFile() {
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    std::filesystem::path previous = filePath;
    previous += ".1";
    std::error_code ec;
    // An earlier ".1" file is replaced. If the rename fails, OpenFile goes on appending to the old
    // file.
    std::filesystem::rename(filePath, previous, ec);
    if (!OpenFile()) {
        // Printed directly, because Write calls this while holding the mutex and Warning would
        // lock it again.
        std::fprintf(stderr, "zintor: warning: cannot open the log file %s after rotating it\n",
                     filePath.c_str());
    }
}

void Log::Info(const std::string& line) {
    Write("info", line);
}

void Log::Warning(const std::string& line) {
    if (warnings.size() == kKeptWarnings) {
        warnings.erase(warnings.begin());
    }
    warnings.push_back(line);
    std::optional<std::string> said = ThrottleWarning(line);
    if (!said) {
        return;
    }
    if (!quiet) {
        std::fprintf(stderr, "zintor: warning: %s\n", said->c_str());
    }
    Write("warning", *said);
}

std::optional<std::string> Log::ThrottleWarning(const std::string& line) {
    double now = clock();
    if (repeats.size() >= kTrackedRepeats) {
        // Forget the warnings whose minute is over; they would be said again anyway.
        std::erase_if(repeats,
                      [now](const auto& entry) { return now - entry.second.lastSaid >= kRepeatSeconds; });
    }
    auto [it, first] = repeats.try_emplace(line, Repeat{now, 0});
    Repeat& repeat = it->second;
    if (first) {
        return line;
    }
    // Held-back repeats leave lastSaid alone, so a steady stream is still said once per period.
    // Said at 0 s and repeated at 10 and 20 s, the next one after the period adds "2 more times".
    if (now - repeat.lastSaid < kRepeatSeconds) {
        ++repeat.heldBack;
        return std::nullopt;
    }
    std::string said = line;
    if (repeat.heldBack > 0) {
        said += " (" + std::to_string(repeat.heldBack) + " more times since it was last said)";
    }
    repeat = Repeat{now, 0};
    return said;
}

void Log::Write(const char* level, const std::string& line) {
    std::lock_guard<std::mutex> hold(writing);
    if (!file) {
        return;
    }
    int written = std::fprintf(file, "%s: %s\n", level, line.c_str());
    std::fflush(file);
    // A failed write returns a negative count and adds nothing.
    fileBytes += written > 0 ? uint64_t(written) : 0;
    if (fileBytes > kMaxFileBytes) {
        RotateFile();
    }
}

} // namespace zintor
