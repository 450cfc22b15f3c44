/*
 * Keeps the teaching progress in a key-value store and saves after each change.
 */
#include "settings/ProgressStore.h"

#include <algorithm>

namespace zintor {

int ProgressStore::RunsEnded() const {
    return std::clamp(store.GetInt(kRunsEndedKey, 0), 0, kCountedRuns);
}

bool ProgressStore::MissExplained() const {
    return store.GetInt(kMissExplainedKey, 0) == 1;
}

void ProgressStore::NoteRunEnded() {
    // RunsEnded clamps first: a stored -5 becomes 1, and 1000 stays 1000.
    store.SetInt(kRunsEndedKey, std::min(RunsEnded() + 1, kCountedRuns));
    store.Save();
}

void ProgressStore::NoteMissExplained() {
    store.SetInt(kMissExplainedKey, 1);
    store.Save();
}

} // namespace zintor
