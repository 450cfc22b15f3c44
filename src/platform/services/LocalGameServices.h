#pragma once

#include "platform/services/GameServices.h"
#include "platform/services/PlayerName.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

class Log;

/// One row of the leaderboard: a run's score, who played it (the local profile's name; empty for runs
/// from before profiles or while nobody was signed in) and the day it was played ("YYYY-MM-DD").
struct LeaderboardEntry {
    int64_t score = 0;
    std::string name;
    std::string date;
    bool operator==(const LeaderboardEntry&) const = default;
};

/// Game services kept on this machine. Signing in is a local profile: a player name asked for once
/// (through the name prompt) and kept; an explicit sign-out is remembered, so the next start does not
/// sign the player back in by itself. The "cloud" high score, the leaderboard's entries, the profile and
/// the sign-out live in one JSON file in the data folder, written atomically on every change that
/// the real services would send. Two games on one folder merge on every save, under a lock on
/// "<file>.lock": the higher high score, and the union of both leaderboards (the best kKeptEntries).
/// The file is read as outside input (see JsonFile): a member of the wrong type is ignored with a
/// warning, an unusable file is set aside, and an unreadable one is never saved over.
class LocalGameServices : public GameServices {
public:
    static constexpr size_t kKeptEntries = 100;
    /// A profile name is cut to this many characters (code points).
    static constexpr size_t kMaxNameLength = PlayerName::kMaxLength;

    /// Asks the player for a profile name and calls back with it, or with nothing when they cancel; the
    /// answer may come in any later frame.
    using NamePrompt = std::function<void(std::function<void(std::optional<std::string>)>)>;
    /// Shows the leaderboard's entries, best first, with the signed-in player's name.
    using LeaderboardPresenter =
        std::function<void(const std::vector<LeaderboardEntry>&, const std::string&)>;

    LocalGameServices(std::filesystem::path file, Log& log);
    ~LocalGameServices() override { *alive = false; }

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
    std::vector<int64_t> Leaderboard() const;
    /// The leaderboard's rows, best first (equal scores: the earlier run first).
    const std::vector<LeaderboardEntry>& Entries() const { return entries; }
    /// The profile's name; empty before the player has given one.
    const std::string& ProfileName() const { return profileName; }
    /// How the leaderboard screen is shown (a panel in the window); without one it is logged.
    void SetLeaderboardPresenter(LeaderboardPresenter presenter) { showLeaderboard = std::move(presenter); }
    /// How a name is asked for when a player without a profile signs in. Without one (a headless run,
    /// with nobody to ask) the profile is called kUnnamedPlayer.
    void SetNamePrompt(NamePrompt prompt) { namePrompt = std::move(prompt); }
    static constexpr const char* kUnnamedPlayer = "Player";
    /// A name as the profile keeps it (PlayerName::Clean).
    static std::string CleanName(const std::string& name);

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
    void ReadProfile(const nlohmann::json& document);
    void CompleteSignIn(const std::string& name);
    void AnswerSignIns(bool success);
    void Ignored(const std::string& member, const std::string& expected);
    void WriteFile();

    std::filesystem::path file;
    Log& log;
    int highScore = 0;
    std::vector<LeaderboardEntry> entries;
    /// Rows submitted since the last save that reached the file.
    std::vector<LeaderboardEntry> unsaved;
    bool signedIn = false;
    std::string profileName;
    /// The player signed out and has not signed in since: no automatic sign-in.
    bool signedOut = false;
    /// A name prompt is up; sign-ins wait for it.
    bool asking = false;
    /// Sign-ins answered at the next frame, with this outcome.
    std::optional<bool> signInOutcome;
    /// The file exists but could not be read: the player's data on disk is never replaced this session.
    bool savingBlocked = false;
    bool initialisePending = false;
    std::vector<PendingSignIn> pendingSignIns;
    LeaderboardPresenter showLeaderboard;
    NamePrompt namePrompt;
    /// Whether this object still exists, for a prompt answered after it is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace zintor
