#include "platform/services/LocalGameServices.h"

#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonFile.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace zintor {

LocalGameServices::LocalGameServices(std::filesystem::path file, Log& log) : file(std::move(file)), log(log) {
    LoadFile();
}

namespace {
/// A whole number that fits an int64_t; values past it (a JSON number may have any length) are not one.
std::optional<int64_t> Integer64(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        uint64_t n = value.get<uint64_t>();
        return n <= uint64_t(std::numeric_limits<int64_t>::max()) ? std::optional<int64_t>(int64_t(n))
                                                                  : std::nullopt;
    }
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    return std::nullopt;
}
} // namespace

void LocalGameServices::LoadFile() {
    JsonFile::Result read = JsonFile::Load(file, "the saved game-services file",
                                           [this](const std::string& line) { log.Warning(line); });
    // Once the file could not be read this session, memory lacks what it holds: it stays unwritten.
    savingBlocked = savingBlocked || read.outcome == JsonFile::Outcome::Unreadable;
    if (read.outcome != JsonFile::Outcome::Loaded) {
        return;
    }
    const nlohmann::json& document = read.document;
    ReadHighScore(document);
    ReadLeaderboard(document);
    if (auto member = document.find("signedIn"); member != document.end()) {
        if (member->is_boolean()) {
            signedIn = member->get<bool>();
        } else {
            Ignored("signedIn", "true or false");
        }
    }
}

void LocalGameServices::ReadHighScore(const nlohmann::json& document) {
    auto member = document.find("highScore");
    if (member == document.end()) {
        return;
    }
    std::optional<int64_t> stored = Integer64(*member);
    if (!stored || *stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max()) {
        Ignored("highScore", "a whole number that fits 32 bits");
        return;
    }
    highScore = std::max(highScore, int(*stored));
}

void LocalGameServices::ReadLeaderboard(const nlohmann::json& document) {
    auto member = document.find("leaderboard");
    if (member == document.end()) {
        return;
    }
    if (!member->is_array()) {
        Ignored("leaderboard", "a list of scores");
        return;
    }
    size_t skipped = 0;
    for (const auto& entry : *member) {
        if (std::optional<int64_t> score = Integer64(entry)) {
            entries.push_back(*score);
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        Ignored("leaderboard", std::to_string(skipped) + " entries that are not 64-bit whole numbers");
    }
    std::sort(entries.begin(), entries.end(), std::greater<>());
    if (entries.size() > kKeptEntries) {
        entries.resize(kKeptEntries);
    }
}

void LocalGameServices::Ignored(const std::string& member, const std::string& expected) {
    log.Warning("the saved game-services file " + file.string() + ": \"" + member + "\" ignored (expected " +
                expected + ")");
}

void LocalGameServices::WriteFile() {
    // Another instance (a second window, another device's merge) may have saved a higher score meanwhile.
    int memoryHighScore = highScore;
    std::vector<int64_t> memoryEntries = entries;
    bool memorySignedIn = signedIn;
    entries.clear();
    LoadFile();
    highScore = std::max(highScore, memoryHighScore);
    entries = memoryEntries;
    signedIn = memorySignedIn;
    if (savingBlocked) {
        log.Warning("game services not saved: " + file.string() +
                    " could not be read, so it is not written over");
        return;
    }
    nlohmann::json document = {{"highScore", highScore}, {"leaderboard", entries}, {"signedIn", signedIn}};
    std::string error;
    // The log belongs to the engine, which outlives every save.
    auto stored = [&log = log, file = file](bool ok, const std::string& why) {
        if (!ok) {
            log.Warning("game services not kept: " + file.string() + ": " + why);
        }
    };
    if (!FileSystem::WriteFileAtomically(file, document.dump(2) + "\n", &error, stored)) {
        log.Warning("game services not saved: " + error);
    }
}

void LocalGameServices::Initialise(const InitOptions& options) {
    if (options.autoSignIn) {
        signedIn = true;
    }
    initialisePending = true;
}

void LocalGameServices::RequestSignIn(bool, Ref<Component> owner, void (Component::*onDone)(bool)) {
    pendingSignIns.push_back({std::move(owner), onDone});
}

void LocalGameServices::SignOut() {
    signedIn = false;
    WriteFile();
}

void LocalGameServices::ShowLeaderboards(const std::string&) {
    if (showLeaderboard) {
        showLeaderboard(entries);
    } else {
        log.Info("leaderboard: " + std::to_string(entries.size()) + " entries, best " +
                 (entries.empty() ? std::string("none") : std::to_string(entries.front())));
    }
}

void LocalGameServices::SubmitScore(const std::string& leaderboardId, int64_t score) {
    if (leaderboardId != "highScore") {
        log.Warning("score submitted to the unknown leaderboard \"" + leaderboardId + "\"");
        return;
    }
    entries.insert(std::upper_bound(entries.begin(), entries.end(), score, std::greater<>()), score);
    if (entries.size() > kKeptEntries) {
        entries.resize(kKeptEntries);
    }
    WriteFile();
}

void LocalGameServices::SaveCloudData() {
    WriteFile();
}

void LocalGameServices::BeginFrame(Engine&) {
    if (!pendingSignIns.empty()) {
        signedIn = true;
        WriteFile();
        std::vector<PendingSignIn> answered;
        answered.swap(pendingSignIns);
        for (const auto& request : answered) {
            if (Component* owner = request.owner.Get()) {
                (owner->*request.onDone)(true);
            }
        }
    }
    if (initialisePending) {
        initialisePending = false;
        RaiseInitialised();
    }
}

} // namespace zintor
