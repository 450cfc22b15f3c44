#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zintor {

/// Plain file operations of the engine. Every game path goes through these or through StoragePaths.
namespace FileSystem {

/// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
/// Writes a temporary file beside path, flushes and syncs it, then renames it over path (never deleting
/// first), so a crash leaves either the old file or the new one. Creates missing parent folders.
/// False, with the reason in error, when any step fails; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::string* error = nullptr);
bool Exists(const std::filesystem::path& path);
/// Removes the file; true when it is gone afterwards (also when it never existed).
bool Delete(const std::filesystem::path& path);

} // namespace FileSystem
} // namespace zintor
