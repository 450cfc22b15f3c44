/*
 * Reads, writes, sets aside and deletes files through POSIX calls, reporting failure by return
 * value with a reason mostly taken from errno. An atomic write fills a temporary beside the target
 * and renames it into place. The writer's process id in the temporary's name later lets
 * RemoveStaleTemporaries tell a dead process's leftovers from a write still going on. Because
 * messages come from errno, clean-up calls must follow Fail or save errno first.
 */
#include "platform/storage/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zintor::FileSystem {

namespace {
constexpr size_t kPlainReadCap = size_t(64) << 20;
constexpr int kMaxAsideNumber = 1000;

// Returns false in every case so that callers can return its result directly. Call it before
// anything else that may change errno.
bool Fail(std::string* error, const std::string& what) {
    if (error) {
        *error = what + ": " + std::strerror(errno);
    }
    return false;
}

bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked: with 60 of 100 written, the next round starts 60
        // further on with 40 left.
        ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// A rename survives a power cut only once the folder's own entry is on disk. Failure is ignored,
// as the new file is already in place by then.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

/// Reads fd to its end, or to one byte past the cap. False on a read error (errno says which).
bool ReadUpTo(int fd, size_t cap, std::string& out) {
    char buffer[65536];
    while (out.size() <= cap) {
        // The one byte past the cap tells a file that is too large from one that fits exactly:
        // with a cap of 10 and 8 bytes read, it asks for 3.
        size_t want = std::min(sizeof buffer, cap + 1 - out.size());
        ssize_t got = ::read(fd, buffer, want);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            break;
        }
        out.append(buffer, size_t(got));
    }
    return true;
}

std::string TemporaryPrefix(const std::filesystem::path& path) {
    return path.filename().string() + ".tmp-";
}

/// The writer's process id in a temporary's name ("<file>.tmp-<pid>" or "<file>.tmp-<pid>-<random>").
std::optional<pid_t> TemporaryOwner(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    std::string rest = name.substr(prefix.size());
    size_t digits = 0;
    // Ten digits are enough for any 32-bit process id.
    while (digits < rest.size() && digits < 10 && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
        ++digits;
    }
    // The digits must end the name or be followed by a dash: "4711-aB3xYz" gives 4711, while
    // "12ab" and an eleven-digit number are refused.
    if (digits == 0 || (digits < rest.size() && rest[digits] != '-')) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::strtol(rest.substr(0, digits).c_str(), nullptr, 10));
}

bool ProcessIsGone(pid_t pid) {
    // Signal 0 sends nothing and only checks that the process exists. A failure with EPERM means
    // it runs under another user, so ESRCH alone counts as gone. This process's own temporaries
    // are never stale.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}
} // namespace

ReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes) {
    ReadResult result;
    // Non-blocking, so a FIFO put in the file's place cannot hold the game up; for a regular file the
    // flag changes nothing.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            return result;
        }
        struct stat info {};
        if (errno == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            // A socket cannot be opened at all; it is no more the file than a FIFO is.
            result.status = ReadStatus::NotAFile;
            result.reason = "a socket, not a file";
            return result;
        }
        result.status = ReadStatus::Unreadable;
        result.reason = std::strerror(errno);
        return result;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so type and size belong to the very file that is
    // read, even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        result.status = ReadStatus::Unreadable;
        result.reason = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.status = ReadStatus::NotAFile;
        result.reason =
            S_ISDIR(info.st_mode) ? "a folder, not a file" : "a device, FIFO or socket, not a file";
    } else if (size_t(info.st_size) > maxBytes) {
        // The recorded size refuses the file before a byte is read; the capped read covers a file
        // whose size changes.
        result.status = ReadStatus::TooLarge;
        result.reason = "larger than " + std::to_string(maxBytes) + " bytes";
    } else if (!ReadUpTo(fd, maxBytes, result.text)) {
        result.status = ReadStatus::Unreadable;
        result.reason = std::strerror(errno);
        // What was read before the error is dropped, so no caller can take a part for the whole.
        result.text.clear();
    } else if (result.text.size() > maxBytes) {
        result.status = ReadStatus::TooLarge; // it grew while being read
        result.reason = "larger than " + std::to_string(maxBytes) + " bytes";
        result.text.clear();
    } else {
        result.status = ReadStatus::Read;
    }
    ::close(fd);
    return result;
}

// Gives nothing for a missing, unreadable, irregular or over-large file alike; callers that must
// tell these apart use ReadRegularFile.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    ReadResult read = ReadRegularFile(path, kPlainReadCap);
    if (read.status != ReadStatus::Read) {
        return std::nullopt;
    }
    return std::move(read.text);
}

// Whoever opens path sees either the old content or the new, never a mixture, since the target is
// untouched until the rename. The temporary sits in the same folder because rename cannot cross
// file systems. On failure onStored is not called.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, std::string* error,
                         PersistentStore::Done onStored) {
    std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            if (error) {
                *error = "cannot create " + folder.string() + ": " + ec.message();
            }
            return false;
        }
    }
    // mkostemp opens with O_CREAT | O_EXCL: a name that exists, a planted link included, is skipped.
    std::string temporary = path.string() + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
    // Replaces the X's in the string itself, so temporary holds the real name from here on.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(error, "cannot create a temporary file beside " + path.string());
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an empty or partial file.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close stands first in the expression so that the descriptor is closed after a failed write
    // too.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        errno = savedErrno;
        Fail(error, "cannot write " + temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot rename " + temporary + " to " + path.string());
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    PersistentStore::Flush(std::move(onStored));
    return true;
}

// Writes into the path itself rather than replacing it, so a device or a link stays what it is.
// Opening already empties an existing file, so its old content is lost even when the write then
// fails.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view data, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        return Fail(error, "cannot write " + path.string());
    }
    bool ok = WriteAll(fd, data);
    int savedErrno = errno;
    struct stat info {};
    // Asked while the descriptor is still open; a device or pipe must not be unlinked after a
    // failed write.
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        errno = savedErrno;
        Fail(error, "cannot write all of " + path.string());
        if (regular) {
            ::unlink(path.c_str()); // a cut-short file would pass for the one asked for
        }
        return false;
    }
    return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::string prefix = TemporaryPrefix(path);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::optional<pid_t> owner = TemporaryOwner(name, prefix);
        std::error_code typeError;
        // Looks at the entry itself without following links, just as unlink removes the link and
        // not its target. A folder with a matching name is left alone.
        auto type = it->symlink_status(typeError).type();
        bool removable =
            type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink;
        if (owner && removable && ProcessIsGone(*owner)) {
            ::unlink(it->path().c_str());
        }
    }
}

namespace {
/// rename that fails with EEXIST instead of replacing; ENOSYS where the C library has no such call
/// (the web build's).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    // Checking and renaming are one step here, so two processes cannot both take the same free
    // name.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else
    (void)from;
    (void)to;
    // This value sends MoveAside to its check-then-rename path.
    errno = ENOSYS;
    return -1;
#endif
}
} // namespace

// Takes the first free number: "save.json" becomes "save.json.corrupt-1", or "save.json.corrupt-2"
// when the first exists. Earlier copies are kept, and after the last number it gives up.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string* error) {
    for (int n = 1; n <= kMaxAsideNumber; ++n) {
        std::filesystem::path aside = path;
        aside += ".corrupt-" + std::to_string(n);
        if (RenameNoReplace(path, aside) == 0) {
            return aside;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without no-replace renames: check first, then rename.
            if (Exists(aside)) {
                continue;
            }
            if (::rename(path.c_str(), aside.c_str()) == 0) {
                return aside;
            }
        }
        // Only a taken name is worth another number; a missing source or a denied permission would
        // fail the same way each time.
        if (errno != EEXIST) {
            Fail(error, "cannot rename " + path.string() + " to " + aside.string());
            return std::nullopt;
        }
    }
    if (error) {
        *error = "too many set-aside copies of " + path.string();
    }
    return std::nullopt;
}

// Does not follow links, so a dangling link counts as existing and MoveAside will not rename over
// it.
bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// A link to a regular file is not one here, because the link itself is examined.
bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

bool Delete(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // Judged by the outcome, so a path that was already absent counts as deleted, and a folder
    // that still has entries does not.
    return !Exists(path);
}

} // namespace zintor::FileSystem
