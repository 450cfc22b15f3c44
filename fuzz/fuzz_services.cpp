// The saved game-services file: whatever it holds, reading never crashes, and a saved high score is
// never lowered by a save that follows.
#include "FuzzFolder.h"
#include "platform/core/Log.h"
#include "platform/services/LocalGameServices.h"

#include <cstdlib>

using namespace zintor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Log log;
    log.SetQuiet(true);
    std::filesystem::path file = fuzz::PutInput("services.json", data, size);
    LocalGameServices services(file, log);
    int read = services.ReadCloudHighScore();
    services.SubmitScore("highScore", 5);
    services.SaveCloudData();
    LocalGameServices again(file, log);
    if (again.ReadCloudHighScore() != read || again.Leaderboard().empty() ||
        again.Leaderboard().size() > LocalGameServices::kKeptEntries) {
        std::abort();
    }
    return 0;
}
