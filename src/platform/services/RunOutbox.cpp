/*
 * Keeps a queue of run bodies on disk, with an in-memory list of their paths that is filled once
 * at construction and then updated along with the folder. Names sort by time, so the front of the
 * list is the oldest run. Oldest drops or sets aside front files it cannot use until one reads;
 * the other operations on the oldest run then act on that same front file.
 */
#include "platform/services/RunOutbox.h"

#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace zintor {

namespace {
// "run-" and ".json" are nine characters together, so at least one must stand between them:
// "run-1.json" has ten, with ".json" found at 5, and 10 - 5 = 5.
bool OutboxName(const std::string& name) {
    return name.size() > 9 && name.rfind("run-", 0) == 0 && name.size() - name.rfind(".json") == 5 &&
           name.find(".tmp-") == std::string::npos;
}
} // namespace

RunOutbox::RunOutbox(std::filesystem::path folder, Log& log) : folder(std::move(folder)), log(log) {
    Scan();
}

void RunOutbox::Scan() {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (OutboxName(name)) {
            files.push_back(it->path());
        } else if (name.find(".tmp-") != std::string::npos) {
            FileSystem::RemoveStaleTemporaries(folder / name.substr(0, name.find(".tmp-")));
        }
    }
    std::sort(files.begin(), files.end());
}

bool RunOutbox::Add(const std::string& body) {
    // A loop, because the scan at construction takes in every matching file and may have found
    // more than the cap.
    while (files.size() >= kMaxRuns) {
        SetAsideOldest("more than " + std::to_string(kMaxRuns) + " runs wait");
    }
    // The time in microseconds, then a count: later runs sort later, also within one microsecond.
    auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    // Zero padding makes text order equal number order; unpadded, "run-10" would sort before
    // "run-9".
    char name[64];
    std::snprintf(name, sizeof name, "run-%020lld-%06llu.json", static_cast<long long>(now),
                  static_cast<unsigned long long>(added++ % 1000000));
    std::filesystem::path file = folder / name;
    std::string error;
    if (!FileSystem::WriteFileAtomically(file, body, &error)) {
        log.Warning("a run to be sent was not saved: " + error);
        return false;
    }
    files.push_back(file);
    // The system clock can be set back, so a new name may belong before the ones already listed.
    std::sort(files.begin(), files.end());
    return true;
}

std::optional<std::string> RunOutbox::Oldest() {
    while (!files.empty()) {
        FileSystem::ReadResult read = FileSystem::ReadRegularFile(files.front(), kMaxFileBytes);
        if (read.status == FileSystem::ReadStatus::Read) {
            return std::move(read.text);
        }
        if (read.status == FileSystem::ReadStatus::Missing) {
            files.erase(files.begin()); // another copy of the game sent it
            continue;
        }
        SetAsideOldest(read.reason);
    }
    return std::nullopt;
}

void RunOutbox::RemoveOldest() {
    if (!files.empty()) {
        FileSystem::Delete(files.front());
        files.erase(files.begin());
    }
}

bool RunOutbox::ReplaceOldest(const std::string& body) {
    std::string error;
    // Writing under the same name keeps the run's place in the queue.
    if (files.empty() || !FileSystem::WriteFileAtomically(files.front(), body, &error)) {
        log.Warning("a run to be sent was not saved again: " + error);
        return false;
    }
    return true;
}

void RunOutbox::Clear() {
    while (!files.empty()) {
        RemoveOldest();
    }
}

// Needs at least one waiting run, since it takes the front file unasked.
void RunOutbox::SetAsideOldest(const std::string& why) {
    std::string error;
    std::optional<std::filesystem::path> aside = FileSystem::MoveAside(files.front(), &error);
    log.Warning("a run waiting to be sent is set aside (" + why + "): " + files.front().string() +
                (aside ? " is now " + aside->string() : " could not be moved: " + error));
    // The entry goes even when the move failed, or Oldest would meet the same file forever.
    files.erase(files.begin());
}

} // namespace zintor
