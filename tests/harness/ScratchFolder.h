#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zintor::test {

/// A fresh, empty folder of its own under the system's temporary folder ("zintor-<name>-XXXXXX", never
/// shared with another test or process), removed with everything in it when the object goes, even when
/// a test left parts of it unreadable or an assertion ended the test early. Every test and benchmark
/// that needs files makes them here.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("zintor-" + name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder like " + pattern);
        }
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        MakeRemovable(path);
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path;

private:
    /// Tests take rights away to make reads and writes fail; the owner gets them back on every folder
    /// (not through links) so that removing can see inside.
    static void MakeRemovable(const std::filesystem::path& folder) {
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) {
            return;
        }
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            MakeRemovable(entry.path());
        }
    }
};

} // namespace zintor::test
