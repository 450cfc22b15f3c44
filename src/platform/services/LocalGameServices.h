#pragma once

#include "platform/services/GameServices.h"

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace zintor {

class Log;

/// Game services kept on this machine: the "cloud" high score, the leaderboard's entries and whether a
/// player is signed in live in one JSON file in the data folder, written atomically on every change that
/// the real services would send. Where the file and memory disagree about the high score, the higher wins.
/// The file is read as outside input (see JsonFile): a member of the wrong type is ignored with a
/// warning, an unusable file is set aside, and an unreadable one is never saved over.
class LocalGameServices : public GameServices {
public:
    static constexpr size_t kKeptEntries = 100;

    LocalGameServices(std::filesystem::path file, Log& log);

    bool IsAvailable() const override { return true; }
    void Initialise(const InitOptions& options) override;
    bool IsSignedIn() const override { return signedIn; }
    void SignOut() override;
    void ShowLeaderboards(const std::string& leaderboardId) override;
    void SubmitScore(const std::string& leaderboardId, int64_t score) override;
    int ReadCloudHighScore() const override { return highScore; }
    void WriteCloudHighScore(int value) override { highScore = value; }
    void SaveCloudData() override;

    /// The leaderboard's scores, best first.
    const std::vector<int64_t>& Leaderboard() const { return entries; }
    /// How the leaderboard screen is shown (a native dialog in the window); without one it is logged.
    void SetLeaderboardPresenter(std::function<void(const std::vector<int64_t>&)> presenter) {
        showLeaderboard = std::move(presenter);
    }

    /// Answers pending requests: the initialised event and sign-in completions of earlier frames.
    void BeginFrame(Engine&) override;

protected:
    void RequestSignIn(bool autoCloudLoad, Ref<Component> owner, void (Component::*onDone)(bool)) override;

private:
    struct PendingSignIn {
        Ref<Component> owner;
        void (Component::*onDone)(bool);
    };
    void LoadFile();
    void ReadHighScore(const nlohmann::json& document);
    void ReadLeaderboard(const nlohmann::json& document);
    void Ignored(const std::string& member, const std::string& expected);
    void WriteFile();

    std::filesystem::path file;
    Log& log;
    int highScore = 0;
    std::vector<int64_t> entries;
    bool signedIn = false;
    /// The file exists but could not be read: the player's data on disk is never replaced this session.
    bool savingBlocked = false;
    bool initialisePending = false;
    std::vector<PendingSignIn> pendingSignIns;
    std::function<void(const std::vector<int64_t>&)> showLeaderboard;
};

} // namespace zintor
