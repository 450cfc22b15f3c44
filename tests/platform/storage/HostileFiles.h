#pragma once

#include "harness/ScratchFolder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace zintor::test {

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// Whether anything (a dangling link too) is at path.
inline bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

inline std::filesystem::path AsideOf(const std::filesystem::path& file, int n = 1) {
    std::filesystem::path aside = file;
    aside += ".corrupt-" + std::to_string(n);
    return aside;
}

/// A Unix socket bound at path (and closed: the name stays, as a crashed server's does).
inline void BindSocket(const std::filesystem::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string name = path.string();
    name.copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

/// What a reader must do with a hostile file.
enum class Expect {
    SetAside,  ///< defaults; the thing is moved to "<file>.corrupt-1", a warning names both paths
    LeftAlone, ///< defaults; the thing stays exactly where and as it is, and is never saved over
};

/// Something planted where a player's JSON file should be, whole-file faults only. member names a key the
/// reader knows, so a document that buries its damage under it reaches the member code too.
struct HostileFile {
    std::string name;
    std::function<void(const std::filesystem::path&)> plant;
    Expect expect;
};

inline std::vector<HostileFile> HostileFiles(const std::string& member) {
    const std::string deep(200000, '[');
    const std::string closed(200000, ']');
    std::vector<HostileFile> files = {
        {"truncated", [=](auto& p) { WriteText(p, "{\"" + member + "\": 12, \"le"); }, Expect::SetAside},
        {"empty", [](auto& p) { WriteText(p, ""); }, Expect::SetAside},
        {"not an object", [](auto& p) { WriteText(p, "[1, 2]"); }, Expect::SetAside},
        {"deep nesting", [=](auto& p) { WriteText(p, "{\"" + member + "\": " + deep + closed + "}"); },
         Expect::SetAside},
        {"NaN", [=](auto& p) { WriteText(p, "{\"" + member + "\": NaN}"); }, Expect::SetAside},
        {"Infinity", [=](auto& p) { WriteText(p, "{\"" + member + "\": -Infinity}"); }, Expect::SetAside},
        {"binary", [](auto& p) { WriteText(p, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)); },
         Expect::SetAside},
        {"invalid UTF-8", [=](auto& p) { WriteText(p, "{\"" + member + "\": \"\xc3\x28\"}"); },
         Expect::SetAside},
        {"oversize",
         [=](auto& p) { WriteText(p, "{\"" + member + "\": 1" + std::string(2 << 20, ' ') + "}"); },
         Expect::SetAside},
        {"directory", [](auto& p) { std::filesystem::create_directories(p / "inside"); }, Expect::SetAside},
        {"FIFO", [](auto& p) { ::mkfifo(p.c_str(), 0644); }, Expect::SetAside},
        {"socket", [](auto& p) { BindSocket(p); }, Expect::SetAside},
        {"link to /dev/zero", [](auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         Expect::SetAside},
        {"link loop", [](auto& p) { std::filesystem::create_symlink(p.filename(), p); }, Expect::LeftAlone},
    };
    if (::geteuid() != 0) { // root reads through any permission bits
        files.push_back({"no read permission",
                         [=](auto& p) {
                             WriteText(p, "{\"" + member + "\": 7}");
                             ::chmod(p.c_str(), 0);
                         },
                         Expect::LeftAlone});
    }
    return files;
}

/// What is at path now, without following a link: its kind and, for a regular file or a link, its
/// content or target. Compared before and after to show that something was left alone.
inline std::string Snapshot(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::symlink_status(path, ec);
    if (status.type() == std::filesystem::file_type::symlink) {
        return "link:" + std::filesystem::read_symlink(path, ec).string();
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return "kind:" + std::to_string(int(status.type()));
    }
    std::ifstream in(path, std::ios::binary);
    return "file:" + std::string(std::istreambuf_iterator<char>(in), {}) +
           ":mode:" + std::to_string(int(status.permissions()));
}

/// Makes every write past limitBytes fail with EFBIG in this process, as a full disk would, while it
/// lives (SIGXFSZ is ignored so the write fails instead of killing the process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limitBytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = limitBytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace zintor::test
