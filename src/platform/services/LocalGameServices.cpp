#include "platform/services/LocalGameServices.h"

#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace zintor {

LocalGameServices::LocalGameServices(std::filesystem::path file, Log& log) : file(std::move(file)), log(log) {
    LoadFile();
}

void LocalGameServices::LoadFile() {
    std::optional<std::string> text = FileSystem::ReadFile(file);
    if (!text) {
        return;
    }
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        log.Warning("the saved game-services file " + file.string() +
                    " is unreadable; it is kept and ignored");
        return;
    }
    auto stored = document.value("highScore", nlohmann::json());
    if (stored.is_number_integer() && stored.get<int64_t>() <= std::numeric_limits<int>::max()) {
        highScore = std::max(highScore, stored.get<int>());
    }
    auto board = document.value("leaderboard", nlohmann::json::array());
    if (board.is_array()) {
        for (const auto& entry : board) {
            if (entry.is_number_integer()) {
                entries.push_back(entry.get<int64_t>());
            }
        }
    }
    std::sort(entries.begin(), entries.end(), std::greater<>());
    if (entries.size() > kKeptEntries) {
        entries.resize(kKeptEntries);
    }
    signedIn = document.value("signedIn", false);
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
    nlohmann::json document = {{"highScore", highScore}, {"leaderboard", entries}, {"signedIn", signedIn}};
    std::string error;
    if (!FileSystem::WriteFileAtomically(file, document.dump(2) + "\n", &error)) {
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
