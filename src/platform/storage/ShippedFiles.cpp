#include "platform/storage/ShippedFiles.h"

#include "platform/storage/FileSystem.h"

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
    FileSystem::ReadResult read = FileSystem::ReadRegularFile(*path, maxBytes);
    if (read.status != FileSystem::ReadStatus::Read) {
        error = path->string() + (read.reason.empty() ? " is gone" : ": " + read.reason);
        return std::nullopt;
    }
    return std::move(read.text);
}

} // namespace zintor
