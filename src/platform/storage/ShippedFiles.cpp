#include "platform/storage/ShippedFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zintor {

namespace {
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}
} // namespace

std::optional<std::filesystem::path> ShippedFiles::Find(const std::string& name) const {
    if (!IsPlainName(name)) {
        return std::nullopt;
    }
    for (const auto& folder : folders) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / name, ec)) {
            return folder / name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ShippedFiles::Read(const std::string& name, size_t maxBytes,
                                              std::string& error) const {
    std::optional<std::filesystem::path> path = Find(name);
    if (!path) {
        error = "\"" + name + "\" is not among the shipped files";
        return std::nullopt;
    }
    // Open without blocking (a FIFO swapped in after the lookup must not hang the game), then check what
    // was opened rather than what the name pointed at a moment before.
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = path->string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> content;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path->string() + " is not a regular file";
    } else if (static_cast<size_t>(info.st_size) > maxBytes) {
        error = path->string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        std::string data(static_cast<size_t>(info.st_size), '\0');
        size_t got = 0;
        while (got < data.size()) {
            ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        if (got == data.size()) {
            content = std::move(data);
        } else {
            error = path->string() + ": cannot be read whole";
        }
    }
    ::close(fd);
    return content;
}

} // namespace zintor
