/*
 * Sends log lines to stderr and an optional, size-capped file. A warning goes into the kept list
 * first, then through the repeat limit, and what passes is written escaped to stderr (unless
 * quiet) and to the file; an info line goes straight to Write. Write appends and flushes under the
 * mutex, and rotates once the cap is passed. A null file pointer means there is no log file, and
 * Write then drops the line.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    std::string why;
    std::error_code ec;
    if (!path.parent_path().empty()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    if (ec) {
        // The size is looked at only for a regular file; anything else goes to OpenFile, which
        // refuses it with a reason. A file of exactly kMaxFileBytes is still appended to.
        why = "cannot create " + path.parent_path().string() + ": " + ec.message();
    } else if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) &&
               std::filesystem::file_size(path, ec) > kMaxFileBytes) {
        RotateFile(why);
    } else {
        OpenFile(why);
    }
    if (!file) {
        filePath.clear();
        Warning("cannot open the log file " + path.string() + " (" + why + "); playing on without one");
        return false;
    }
    return true;
}

bool Log::OpenFile(std::string& why) {
    // Non-blocking, so that a FIFO in the log's place cannot hold the game up, and kept only when it is a
    // regular file (a link in its place is not followed).
    int fd = ::open(filePath.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    // With O_NONBLOCK a FIFO that has no reader already fails here; one with a reader opens and is
    // turned away by the type check below.
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not a file";
        ::close(fd);
        return false;
    }
    // Appends never wait on a regular file; the flag goes so that a full pipe could not drop lines.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor, so fclose closes both.
    file = ::fdopen(fd, "a");
    if (!file) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Counting starts from what earlier runs left, so the cap holds for the whole file.
    fileBytes = uint64_t(info.st_size);
    return true;
}

bool Log::RotateFile(std::string& why) {
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    std::filesystem::path previous = filePath;
    previous += ".1";
    std::error_code ec;
    // The stream is closed by now, so a failed rename leaves no file open and later lines are
    // dropped.
    std::filesystem::rename(filePath, previous, ec);
    if (ec) {
        // Appending on would grow the log past its cap for ever (a folder at "<log>.1", say).
        why = "cannot rename it to " + previous.string() + ": " + ec.message();
        return false;
    }
    return OpenFile(why);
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
        std::fprintf(stderr, "zintor: warning: %s\n", Escape(*said).c_str());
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
    // A line said at 0 s and repeated at 10 s and 59 s is held back twice; at 60 s it is said with
    // "2 more times". Held-back repeats leave lastSaid alone, so they don't prolong the wait.
    auto [it, first] = repeats.try_emplace(line, Repeat{now, 0});
    Repeat& repeat = it->second;
    if (first) {
        return line;
    }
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

std::string Log::Escape(const std::string& line) {
    std::string escaped;
    escaped.reserve(line.size());
    for (char c : line) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for
        // control characters.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            const char* digits = "0123456789abcdef";
            escaped += {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void Log::Write(const char* level, const std::string& line) {
    std::lock_guard<std::mutex> hold(writing);
    if (!file) {
        return;
    }
    int written = std::fprintf(file, "%s: %s\n", level, Escape(line).c_str());
    std::fflush(file);
    // fprintf returns a negative number on failure, which would wrap to a huge count.
    fileBytes += written > 0 ? uint64_t(written) : 0;
    if (fileBytes > kMaxFileBytes) {
        std::string why;
        if (!RotateFile(why)) {
            // Printed directly because Warning would call Write, which would lock the mutex
            // already held here.
            std::fprintf(stderr, "zintor: warning: the log file %s stops here (%s)\n", filePath.c_str(),
                         why.c_str());
        }
    }
}

} // namespace zintor
