#include "platform/storage/KeyValueStore.h"

#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

namespace zintor {

KeyValueStore::KeyValueStore(std::filesystem::path file, Log* log) : file(std::move(file)), log(log) {}

void KeyValueStore::Warn(const std::string& line) const {
    if (log) {
        log->Warning(line);
    } else {
        std::fprintf(stderr, "zintor: warning: %s\n", line.c_str());
    }
}

void KeyValueStore::Load() {
    values.clear();
    std::optional<std::string> text = FileSystem::ReadFile(file);
    if (!text) {
        return;
    }
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    bool usable = !document.is_discarded() && document.is_object();
    if (usable) {
        for (const auto& [key, value] : document.items()) {
            if (value.is_number_integer() && value.get<long long>() >= std::numeric_limits<int>::min() &&
                value.get<long long>() <= std::numeric_limits<int>::max()) {
                values[key] = value.get<int>();
            } else if (value.is_string()) {
                values[key] = value.get<std::string>();
            } else {
                usable = false;
                break;
            }
        }
    }
    if (usable) {
        return;
    }
    values.clear();
    // Kept aside, never deleted: the player may want it back.
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (!FileSystem::Exists(aside)) {
            break;
        }
    }
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Warn("the settings file " + file.string() + " is unreadable and could not be moved to " +
             aside.string() + " (" + ec.message() + "); starting from the defaults");
    } else {
        Warn("the settings file " + file.string() + " is unreadable; moved it to " + aside.string() +
             " and started from the defaults");
    }
}

bool KeyValueStore::Save() {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            document[key] = *number;
        } else {
            document[key] = std::get<std::string>(value);
        }
    }
    std::string error;
    if (!FileSystem::WriteFileAtomically(
            file, document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error)) {
        Warn("settings not saved: " + error);
        return false;
    }
    return true;
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
    auto it = values.find(key);
    if (it == values.end()) {
        return fallback;
    }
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
