#pragma once

#include "platform/core/EngineService.h"
#include "platform/storage/KeyValueStore.h"

#include <filesystem>

namespace zintor {

class Log;

/// What the game has taught the player so far, kept with the saved data ("progress.json" in the data
/// folder) under the settings store's rules for a bad file: a missing or corrupt file starts from
/// nothing learnt, an unreadable one is never saved over. What a file holds is outside input: a count
/// that is not a number reads as 0 and one out of range is clamped, so no file can make the first runs
/// teach forever or crash the game.
class ProgressStore : public EngineService {
public:
    /// Runs are counted this far and no further: far past the runs that teach.
    static constexpr int kCountedRuns = 1000;
    static constexpr const char* kRunsEndedKey = "RunsEnded";
    static constexpr const char* kMissExplainedKey = "MissExplained";

    ProgressStore(std::filesystem::path file, Log* log) : store(std::move(file), log) {}

    /// Reads the file (see KeyValueStore::Load).
    void Load() { store.Load(); }
    /// Runs played to their end (a game over), 0..kCountedRuns.
    int RunsEnded() const;
    /// The end panel has explained a miss once.
    bool MissExplained() const;
    /// Counts a run's end and saves.
    void NoteRunEnded();
    /// Remembers that a miss was explained and saves.
    void NoteMissExplained();

    KeyValueStore& Values() { return store; }

private:
    KeyValueStore store;
};

} // namespace zintor
