#pragma once

#include "platform/core/EngineService.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace zintor {

class Log;

/// The settings store: integers and strings by key, kept in memory and written to a JSON file only by
/// an explicit Save. Added to the engine as a system so components find it. Reading (see JsonFile): a
/// missing file gives an empty store; a file that is not a usable JSON object gives an empty store, is
/// moved aside (to "<file>.corrupt-<n>") and a warning names both paths; a member that is neither an int
/// nor a string is left out with a warning; a file that exists but cannot be read gives an empty store
/// and is never saved over until the next Load.
class KeyValueStore : public EngineService {
public:
    /// What Load keeps of a file, keys and texts together (a number counts 12 bytes): far more than the
    /// game's settings, far less than a file may hold, so a file that is saved back is always read again.
    /// The shortest settings are kept first; a warning says how many did not fit.
    static constexpr size_t kMaxKeptBytes = size_t(64) << 10;

    KeyValueStore(std::filesystem::path file, Log* log = nullptr);

    /// Reads the file once; later calls read it again and drop unsaved changes.
    void Load();
    /// Writes every key atomically. False (with a warning) when the file cannot be written, or could not
    /// be read at the last Load; the old file then stays as it was. onStored runs with true once the
    /// saved file lasts (at once on the desktop, once the browser's storage holds it on the web), or with
    /// false (and a warning) when the browser's storage refused it; never after a save that failed.
    bool Save(std::function<void(bool stored)> onStored = {});

    // Keys are looked up as string views: a literal key longer than 15 characters makes no string.
    void SetInt(std::string_view key, int value);
    void SetString(const std::string& key, std::string value) { values[key] = std::move(value); }
    /// The stored value, or fallback when the key is missing or holds the other type.
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const { return values.count(key) != 0; }
    void DeleteKey(const std::string& key) { values.erase(key); }
    void DeleteAll() { values.clear(); }

    const std::filesystem::path& FilePath() const { return file; }

private:
    void Warn(const std::string& line) const;

    std::filesystem::path file;
    Log* log;
    bool savingBlocked = false;
    std::map<std::string, std::variant<int, std::string>, std::less<>> values;
};

} // namespace zintor
