// The settings file: whatever it holds, loading never crashes, and what was loaded survives a save and a
// second load unchanged.
#include "FuzzFolder.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

#include <cstdlib>

using namespace zintor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Log log;
    log.SetQuiet(true);
    std::filesystem::path file = fuzz::PutInput("settings.json", data, size);
    KeyValueStore store(file, &log);
    store.Load();
    if (!store.Save()) {
        return 0;
    }
    KeyValueStore again(file, &log);
    again.Load();
    // Every key that was read is read back with the same value and kind.
    for (const std::string& key : {"MusicEnabled", "SoundEnabled", "RightHanded", "BallColour", "PathColour",
                                   "LanguageSet", "a", ""}) {
        if (store.HasKey(key) != again.HasKey(key) || store.GetInt(key, 7) != again.GetInt(key, 7) ||
            store.GetString(key, "-") != again.GetString(key, "-")) {
            std::abort();
        }
    }
    return 0;
}
