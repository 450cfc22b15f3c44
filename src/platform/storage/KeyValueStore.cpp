#include "platform/storage/KeyValueStore.h"

#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace zintor {

KeyValueStore::KeyValueStore(std::filesystem::path file, Log* log) : file(std::move(file)), log(log) {}

namespace {
/// The value as an int when it is a whole number that fits one; a float, or a number past the range of
/// an int (also past 64 bits), is not.
std::optional<int> IntegerIn(const nlohmann::json& value) {
    // Unsigned must be tested first, because is_number_integer is also true for unsigned values
    // and reading a huge one as int64_t would wrap. The parser stores 3000000000 as unsigned,
    // which is above 2147483647 and gives nothing; -5 takes the signed branch below.
    if (value.is_number_unsigned()) {
        uint64_t n = value.get<uint64_t>();
        return n <= uint64_t(std::numeric_limits<int>::max()) ? std::optional<int>(int(n)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        int64_t n = value.get<int64_t>();
        bool fits = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
        return fits ? std::optional<int>(int(n)) : std::nullopt;
    }
    return std::nullopt;
}
} // namespace

void KeyValueStore::Warn(const std::string& line) const {
    if (log) {
        log->Warning(line);
    } else {
        std::fprintf(stderr, "zintor: warning: %s\n", line.c_str());
    }
}

void KeyValueStore::Load() {
    values.clear();
    JsonFile::Result read =
        JsonFile::Load(file, "the settings file", [this](const std::string& line) { Warn(line); });
    savingBlocked = read.outcome == JsonFile::Outcome::Unreadable;
    if (read.outcome != JsonFile::Outcome::Loaded) {
        return;
    }
    // The file is read up to JsonFile::kMaxBytes and saved back whole, so what it keeps is bounded well
    // under that: the shortest settings first (the game's own are a few bytes each), then as many of the
    // rest as fit.
    std::vector<std::pair<const std::string*, const nlohmann::json*>> members;
    for (const auto& [key, value] : read.document.items()) {
        members.emplace_back(&key, &value);
    }
    auto size = [](const auto& member) {
        const nlohmann::json& value = *member.second;
        return member.first->size() + (value.is_string() ? value.get_ref<const std::string&>().size() : 12);
    };
    std::stable_sort(members.begin(), members.end(),
                     [&size](const auto& a, const auto& b) { return size(a) < size(b); });
    size_t kept = 0, dropped = 0;
    for (const auto& member : members) {
        const std::string& key = *member.first;
        const nlohmann::json& value = *member.second;
        if (kept + size(member) > kMaxKeptBytes) {
            ++dropped;
            continue;
        }
        if (std::optional<int> number = IntegerIn(value)) {
            values[key] = *number;
            kept += size(member);
        } else if (value.is_string()) {
            values[key] = value.get<std::string>();
            kept += size(member);
        } else {
            // One odd value costs that setting alone, never the player's others.
            Warn("the setting \"" + key + "\" in " + file.string() +
                 " is neither a whole number in range nor a text; it is ignored");
        }
    }
    if (dropped > 0) {
        Warn(std::to_string(dropped) + " settings in " + file.string() + " are past the " +
             std::to_string(kMaxKeptBytes / 1024) + " KiB the settings keep; they are dropped");
    }
}

bool KeyValueStore::Save(std::function<void(bool stored)> onStored) {
    if (savingBlocked) {
        Warn("settings not saved: " + file.string() +
             " could not be read at start, so it is not written over");
        return false;
    }
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            document[key] = *number;
        } else {
            document[key] = std::get<std::string>(value);
        }
    }
    std::string error;
    // The log outlives every save: it belongs to the engine, which lasts as long as the page or process.
    auto stored = [log = log, file = file, onStored = std::move(onStored)](bool ok, const std::string& why) {
        if (!ok && log) {
            log->Warning("settings not kept: " + file.string() + ": " + why);
        }
        if (onStored) {
            onStored(ok);
        }
    };
    if (!FileSystem::WriteFileAtomically(
            file, document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error,
            std::move(stored))) {
        Warn("settings not saved: " + error);
        return false;
    }
    return true;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    // The map's transparent comparator lets find take the view directly, so a string is built only
    // when the key is new. Assigning to an existing entry also changes its type if it held a text.
    if (auto it = values.find(key); it != values.end()) {
        it->second = value;
    } else {
        values.emplace(std::string(key), value);
    }
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    auto it = values.find(key);
    if (it == values.end()) {
        return fallback;
    }
    // get_if gives null when the entry holds a text, which leads to the fallback instead of an
    // exception.
    const int* number = std::get_if<int>(&it->second);
    return number ? *number : fallback;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    if (it == values.end()) {
        return fallback;
    }
    const std::string* text = std::get_if<std::string>(&it->second);
    return text ? *text : fallback;
}

} // namespace zintor
