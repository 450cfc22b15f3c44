#pragma once

// A scratch folder for one fuzzing process: readers of player files take paths, so each input is
// written to a file here first.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace zintor::fuzz {

/// Removed when the fuzzer exits.
struct ScratchFolder {
    std::filesystem::path path;
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline const std::filesystem::path& Folder() {
    static const ScratchFolder folder{[] {
        // In memory where there is such a folder: every save syncs, which costs milliseconds on a disk.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto path = base / ("zintor-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }()};
    return folder.path;
}

/// Empties the folder and writes the input as the file name in it.
inline std::filesystem::path PutInput(const char* name, const uint8_t* data, size_t size) {
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        std::filesystem::remove_all(entry.path());
    }
    std::filesystem::path file = Folder() / name;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return file;
}

} // namespace zintor::fuzz
