// The saved progress: whatever the file holds, loading never crashes and the counts come out in range,
// and counting on saves a file that reads back one further.
#include "FuzzFolder.h"
#include "platform/core/Log.h"
#include "settings/ProgressStore.h"

#include <algorithm>
#include <cstdlib>

using namespace zintor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Log log;
    log.SetQuiet(true);
    std::filesystem::path file = fuzz::PutInput("progress.json", data, size);
    ProgressStore progress(file, &log);
    progress.Load();
    int runs = progress.RunsEnded();
    if (runs < 0 || runs > ProgressStore::kCountedRuns) {
        std::abort();
    }
    bool explained = progress.MissExplained();
    progress.NoteRunEnded();
    ProgressStore again(file, &log);
    again.Load();
    if (again.RunsEnded() != std::min(runs + 1, ProgressStore::kCountedRuns) ||
        again.MissExplained() != explained) {
        std::abort();
    }
    return 0;
}
