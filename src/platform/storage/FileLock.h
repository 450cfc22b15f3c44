#pragma once

#include <filesystem>
#include <string>

namespace zintor {

/// An advisory lock (flock) on a lock file, held while this object lives. Two games that share a data
/// folder take it around reading, merging and writing a saved file, so that neither saves over what the
/// other wrote in between. The lock file stays (removing it would let a third game lock another file of
/// the same name); a link or anything but a regular file in its place is refused.
class FileLock {
public:
    /// Waits at most timeoutSeconds for the lock; Held says whether it came, Error why not.
    explicit FileLock(const std::filesystem::path& lockFile, double timeoutSeconds = 2);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return fd >= 0; }
    const std::string& Error() const { return error; }

private:
    int fd = -1;
    std::string error;
};

} // namespace zintor
