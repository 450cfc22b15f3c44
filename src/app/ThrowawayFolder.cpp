/*
 * Makes a uniquely named folder and ties its life to one object that cannot be copied, whose
 * destructor deletes the tree.
 */
#include "app/ThrowawayFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace zintor {

std::unique_ptr<ThrowawayFolder> ThrowawayFolder::Create(const std::string& prefix, std::string& error) {
    std::error_code failure;
    std::filesystem::path base = std::filesystem::temp_directory_path(failure);
    if (failure) {
        error = "no temporary folder: " + failure.message();
        return nullptr;
    }
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy: the
    // prefix "bot" gives "bot-XXXXXX", and afterwards name holds the real path.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder exclusively, readable by this user alone.
    if (!::mkdtemp(name.data())) {
        error = "cannot make a temporary folder in " + base.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<ThrowawayFolder>(new ThrowawayFolder(std::filesystem::path(name.data())));
}

ThrowawayFolder::~ThrowawayFolder() {
    // With an error_code, a failed removal is dropped instead of thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace zintor
