#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zintor {

/// Where saved files become lasting. On the desktop a file is lasting once FileSystem has synced and
/// renamed it, so every operation here finishes at once. In a browser the files live in memory and
/// last only once they are copied into the page's persistent storage (IndexedDB, through emscripten's
/// IDBFS): the folders are mounted and loaded before the game starts, and every atomic write is
/// followed by a copy, whose end is reported.
namespace PersistentStore {

/// Called with true once the operation finished, or false and the reason.
using Done = std::function<void(bool ok, const std::string& error)>;

/// Mounts the folders on the browser's storage (creating them) and loads what it holds into them;
/// done runs once they can be read, in a later frame. At once with true on the desktop.
void Mount(const std::vector<std::filesystem::path>& folders, Done done);
/// Copies every mounted folder into the browser's storage; done runs once the copy holds everything
/// written before this call (a copy already under way is followed by another). At once with true on
/// the desktop, where files are lasting when written.
void Flush(Done done = {});
/// Copies that have been asked for and not yet finished (always 0 on the desktop).
int PendingFlushes();

} // namespace PersistentStore
} // namespace zintor
