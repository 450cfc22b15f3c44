#pragma once

#include "platform/storage/PersistentStore.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zintor {

/// Plain file operations of the engine. Every game path goes through these or through StoragePaths.
namespace FileSystem {

/// How reading a file went.
enum class ReadStatus {
    Read,       ///< text holds the whole file
    Missing,    ///< nothing exists at the path (a dangling link counts as nothing)
    Unreadable, ///< something is there but cannot be read (permissions, I/O error); reason says why
    NotAFile,   ///< a folder, FIFO, device or socket, or a link to one
    TooLarge,   ///< longer than the cap
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
    /// For anything but Read and Missing: what was wrong, for a warning.
    std::string reason;
};

/// Reads a regular file whole, at most maxBytes of it. Never blocks on a FIFO or device and never
/// reads more than maxBytes + 1 bytes, whatever the path leads to.
ReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);
/// The whole regular file (up to 64 MiB), or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

/// Writes a temporary file beside path, flushes and syncs it, then renames it over path (never deleting
/// first), so a crash leaves either the old file or the new one. The temporary
/// ("<path>.tmp-<pid>-<random>") is created exclusively, so a link planted under its name is never
/// followed. Creates missing parent folders. False, with the reason in error, when any step fails; the
/// old file is then untouched. After a write that succeeded, the file is handed to PersistentStore, and
/// onStored runs once it lasts (at once on the desktop; in a browser once its storage holds it): only
/// then has a save succeeded. onStored never runs after a write that failed.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::string* error = nullptr, PersistentStore::Done onStored = {});
/// Creates or truncates path and writes data to it: for files the player names (a screenshot, a trace),
/// which may be a device or a FIFO and so are not replaced by a rename. False, with the reason in error,
/// when any byte cannot be written (a full disk) or the file cannot be closed; a regular file is then
/// removed, so that no empty or cut-short file is left under the name.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
/// Removes the temporaries of path that writers killed mid-save left behind (those of processes that
/// no longer run, and this process's own, which never saves while it reads).
void RemoveStaleTemporaries(const std::filesystem::path& path);
/// Renames whatever is at path (file, folder, link) to "<path>.corrupt-<n>" with the first free n, never
/// replacing anything. The new name, or nothing with the reason in error.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               std::string* error = nullptr);

bool Exists(const std::filesystem::path& path);
/// Whether a regular file is at path itself (a link, even to a file, is not one).
bool IsRegularFile(const std::filesystem::path& path);
/// Removes the file; true when it is gone afterwards (also when it never existed).
bool Delete(const std::filesystem::path& path);

} // namespace FileSystem
} // namespace zintor
