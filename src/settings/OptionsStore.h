#pragma once

#include "platform/core/EngineService.h"
#include "platform/storage/KeyValueStore.h"

#include <filesystem>
#include <string>

namespace zintor {

class Log;

/// The options that go beyond the settings store's keys, in their own file ("options.json" beside
/// "settings.json", with the same atomic saves and the same rules for a bad file), since the settings
/// store holds no other keys. A store of its own type, so that looking up the settings store never
/// finds this one.
class OptionsStore : public EngineService {
public:
    /// The online services' address ("http://127.0.0.1:8090"); missing or empty: none.
    static constexpr const char* kServer = "server";

    OptionsStore(std::filesystem::path file, Log* log) : store(std::move(file), log) {}

    /// The options, read from the file (see KeyValueStore::Load) and written back by Save.
    KeyValueStore& Values() { return store; }
    const KeyValueStore& Values() const { return store; }

private:
    KeyValueStore store;
};

} // namespace zintor
