/*
 * Takes an exclusive flock by trying again at short intervals until a deadline. The descriptor is
 * stored only once the lock is held; failures leave a reason in error instead, so fd alone tells
 * whether there is a lock to release.
 */
#include "platform/storage/FileLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zintor {

FileLock::FileLock(const std::filesystem::path& lockFile, double timeoutSeconds) {
    // O_NOFOLLOW refuses a link in the file's place, and O_CLOEXEC keeps a program started later
    // from inheriting the descriptor and, with it, the lock.
    int opened =
        ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (opened < 0) {
        error = "cannot open " + lockFile.string() + ": " + std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = lockFile.string() + " is not a file";
        ::close(opened);
        return;
    }
    // Another game holds it only while it saves, a few milliseconds; polling keeps the wait bounded.
    constexpr auto kPoll = std::chrono::milliseconds(5);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The try comes before the deadline check, so a timeout of zero still gets one attempt.
    while (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            error = errno == EWOULDBLOCK ? lockFile.string() + " stays locked by another game"
                                         : "cannot lock " + lockFile.string() + ": " + std::strerror(errno);
            ::close(opened);
            return;
        }
        std::this_thread::sleep_for(kPoll);
    }
    fd = opened;
}

FileLock::~FileLock() {
    if (fd >= 0) {
        ::close(fd); // closing the last descriptor releases the lock
    }
}

} // namespace zintor
