/*
 * Finds a shipped file by name and reads it whole under the caller's size cap. The search rules
 * are those of StoragePaths, which Find fills with this object's own folders.
 */
#include "platform/storage/ShippedFiles.h"

#include "platform/storage/FileSystem.h"
#include "platform/storage/StoragePaths.h"

namespace zintor {

std::optional<std::filesystem::path> ShippedFiles::Find(const std::string& name) const {
    StoragePaths paths;
    paths.shippedFolders = folders;
    return paths.FindShippedFile(name);
}

std::optional<std::string> ShippedFiles::Read(const std::string& name, size_t maxBytes,
                                              std::string& error) const {
    std::optional<std::filesystem::path> path = Find(name);
    if (!path) {
        error = "\"" + name + "\" is not among the shipped files";
        return std::nullopt;
    }
    FileSystem::ReadResult read = FileSystem::ReadRegularFile(*path, maxBytes);
    if (read.status != FileSystem::ReadStatus::Read) {
        // A missing file carries no reason; it can only have vanished between Find and the read.
        error = path->string() + (read.reason.empty() ? " is gone" : ": " + read.reason);
        return std::nullopt;
    }
    // text is a member of read, so without the move it would be copied.
    return std::move(read.text);
}

} // namespace zintor
