/*
 * Keeps sign-in, the high score and the leaderboard in one JSON file on the player's machine. The
 * constructor loads it, and WriteFile saves it after merging in what another running game has
 * stored meanwhile. Requests are not answered on the spot: they leave signInOutcome or
 * initialisePending set, and BeginFrame turns these into handler calls. Between calls, entries is
 * sorted with the highest score first and holds at most kKeptEntries rows, while unsaved lists the
 * runs that no successful write has covered yet.
 */
#include "platform/services/LocalGameServices.h"

#include "platform/core/Log.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonFile.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace zintor {

LocalGameServices::LocalGameServices(std::filesystem::path file, Log& log) : file(std::move(file)), log(log) {
    LoadFile();
}

namespace {
/// Today's date where the player is, as the leaderboard shows it.
std::string Today() {
    // The date comes out empty when the local time cannot be found.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (localtime_r(&now, &local)) {
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    }
    return text;
}

/// A whole number that fits an int64_t; values past it (a JSON number may have any length) are not one.
std::optional<int64_t> Integer64(const nlohmann::json& value) {
    // Tested first because is_number_integer is true for unsigned numbers too:
    // 9223372036854775808, one past the largest int64_t, would otherwise reach the signed
    // conversion.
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

// Adds the file's contents to memory rather than replacing them: the higher high score wins and
// rows are appended to entries, but the profile and the sign-in flags are overwritten. WriteFile
// depends on this and puts its own values back afterwards. A member of the wrong kind is skipped
// with a warning, and the others still load.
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
    ReadProfile(document);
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
    // Compared as 64 bits before the cast to int below, which would otherwise change a value such
    // as 3000000000.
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
    for (const auto& item : *member) {
        // A bare number is a run saved before the board kept names and dates.
        const nlohmann::json* score = &item;
        LeaderboardEntry entry;
        if (item.is_object()) {
            auto s = item.find("score"), n = item.find("name"), d = item.find("date");
            score = s != item.end() ? &*s : nullptr;
            entry.name = n != item.end() && n->is_string() ? CleanName(n->get<std::string>()) : "";
            // A date is shown and logged like a name, and cleaned the same way.
            entry.date = d != item.end() && d->is_string() && d->get_ref<const std::string&>().size() <= 10
                             ? CleanName(d->get<std::string>())
                             : "";
        }
        std::optional<int64_t> value = score ? Integer64(*score) : std::nullopt;
        if (!value) {
            // Counted rather than logged here, so a badly damaged list gives one warning and not
            // one per row.
            ++skipped;
            continue;
        }
        entry.score = *value;
        entries.push_back(std::move(entry));
    }
    if (skipped > 0) {
        Ignored("leaderboard", std::to_string(skipped) + " entries without a 64-bit whole score");
    }
    // Stable, so runs with equal scores keep the order they had in the file.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    if (entries.size() > kKeptEntries) {
        entries.resize(kKeptEntries);
    }
}

void LocalGameServices::ReadProfile(const nlohmann::json& document) {
    if (auto member = document.find("profile"); member != document.end()) {
        auto name = member->is_object() ? member->find("name") : member->end();
        if (member->is_object() && name != member->end() && name->is_string()) {
            profileName = CleanName(name->get<std::string>());
        } else {
            Ignored("profile", "an object with a name");
        }
    }
    if (auto member = document.find("signedOut"); member != document.end()) {
        if (member->is_boolean()) {
            signedOut = member->get<bool>();
        } else {
            Ignored("signedOut", "true or false");
        }
    }
}

std::string LocalGameServices::CleanName(const std::string& name) {
    return PlayerName::Clean(name);
}

// Copies the scores in the order of entries, so the best comes first.
std::vector<int64_t> LocalGameServices::Leaderboard() const {
    std::vector<int64_t> scores;
    for (const LeaderboardEntry& e : entries) {
        scores.push_back(e.score);
    }
    return scores;
}

void LocalGameServices::Ignored(const std::string& member, const std::string& expected) {
    log.Warning("the saved game-services file " + file.string() + ": \"" + member + "\" ignored (expected " +
                expected + ")");
}

namespace {
/// Every row of either board, each as often as the board that holds it more often does.
std::vector<LeaderboardEntry> UnionOfBoards(std::vector<LeaderboardEntry> a,
                                            const std::vector<LeaderboardEntry>& b) {
    std::vector<bool> matched(a.size(), false);
    // Only the rows a started with can be matched. Rows appended from b stay out of the search, so
    // repeats in b are each kept: X twice in a and three times in b gives X three times.
    size_t fromA = a.size();
    for (const LeaderboardEntry& row : b) {
        bool found = false;
        for (size_t i = 0; i < fromA && !found; ++i) {
            if (!matched[i] && a[i] == row) {
                matched[i] = found = true;
            }
        }
        if (!found) {
            a.push_back(row);
        }
    }
    return a;
}

/// board without one of each row of rows.
std::vector<LeaderboardEntry> Without(std::vector<LeaderboardEntry> board,
                                      const std::vector<LeaderboardEntry>& rows) {
    for (const LeaderboardEntry& row : rows) {
        // Removes a single match, so other equal rows stay; a row that is not on the board is
        // passed over.
        if (auto it = std::find(board.begin(), board.end(), row); it != board.end()) {
            board.erase(it);
        }
    }
    return board;
}
} // namespace

// Saves in three steps: set memory aside, read the file afresh, then write the merge of both. With
// 500 and an unsaved 300 in memory, and 500 and 400 in the file, the result is 500, 400, 300. The
// merge also stays in memory, so the other game's runs show up here after a save.
void LocalGameServices::WriteFile() {
    // Another game on the same folder (a second window) may have saved meanwhile: under the lock, its
    // file is read again and merged with this one's memory, the higher high score and the union of the
    // two boards, so that neither loses the other's runs.
    std::filesystem::path lockFile = file;
    lockFile += ".lock";
    FileLock lock(lockFile);
    if (!lock.Held()) {
        // Not a reason to stop: the save goes on without the lock.
        log.Warning("game services saved without the lock that keeps two games apart: " + lock.Error());
    }
    int memoryHighScore = highScore;
    std::vector<LeaderboardEntry> memoryEntries = entries;
    bool memorySignedIn = signedIn, memorySignedOut = signedOut;
    std::string memoryName = profileName;
    // LoadFile appends, so without this every row already in memory would be there beside its copy
    // from the file.
    entries.clear();
    LoadFile();
    highScore = std::max(highScore, memoryHighScore);
    // Runs of this game not saved yet are added to the union: the other game may have saved an equal row.
    entries = UnionOfBoards(entries, Without(memoryEntries, unsaved));
    entries.insert(entries.end(), unsaved.begin(), unsaved.end());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    if (entries.size() > kKeptEntries) {
        entries.resize(kKeptEntries);
    }
    // The player's state in this game wins: LoadFile may have just replaced these three with the
    // other game's.
    signedIn = memorySignedIn;
    signedOut = memorySignedOut;
    profileName = memoryName;
    // Tested after the merge, because the read above may itself have set it. Memory is whole again
    // by now, so the session goes on with its board.
    if (savingBlocked) {
        log.Warning("game services not saved: " + file.string() +
                    " could not be read, so it is not written over");
        return;
    }
    nlohmann::json board = nlohmann::json::array();
    for (const LeaderboardEntry& e : entries) {
        board.push_back({{"score", e.score}, {"name", e.name}, {"date", e.date}});
    }
    nlohmann::json document = {{"highScore", highScore},
                               {"leaderboard", board},
                               {"signedIn", signedIn},
                               {"signedOut", signedOut},
                               {"profile", {{"name", profileName}}}};
    std::string error;
    // The log belongs to the engine, which outlives every save.
    auto stored = [&log = log, file = file](bool ok, const std::string& why) {
        if (!ok) {
            log.Warning("game services not kept: " + file.string() + ": " + why);
        }
    };
    if (!FileSystem::WriteFileAtomically(file, document.dump(2) + "\n", &error, stored)) {
        log.Warning("game services not saved: " + error);
        return;
    }
    // Reached only after a successful write. The earlier returns leave the rows in unsaved, and
    // the next WriteFile tries them again.
    unsaved.clear();
}

void LocalGameServices::Initialise(const InitOptions& options) {
    // Automatic sign-in needs a profile, and never undoes the player's own sign-out.
    if (options.autoSignIn && !profileName.empty() && !signedOut) {
        signedIn = true;
    }
    // Only noted here; the handlers run in the next BeginFrame, whether or not a player is signed
    // in.
    initialisePending = true;
}

// Queues the request, then settles who the player is: the stored profile if there is one,
// kUnnamedPlayer if nothing can ask for a name, otherwise the prompt's answer. However many
// requests arrive before that outcome is delivered, the player is asked once and all of them get
// the same result.
void LocalGameServices::RequestSignIn(bool, Ref<Component> owner, void (Component::*onDone)(bool)) {
    pendingSignIns.push_back({std::move(owner), onDone});
    if (asking || signInOutcome) {
        return; // answered with the one under way
    }
    if (!profileName.empty()) {
        CompleteSignIn(profileName);
        return;
    }
    if (!namePrompt) {
        CompleteSignIn(kUnnamedPlayer);
        return;
    }
    // Set before the prompt is called, because the prompt may answer at once. Set afterwards, it
    // would stay true, and later requests would wait for an answer that had already come.
    asking = true;
    // The prompt may answer after this object is gone; the callback checks this before it touches
    // any member.
    std::weak_ptr<bool> living = alive;
    namePrompt([this, living](std::optional<std::string> name) {
        if (living.expired()) {
            return;
        }
        asking = false;
        std::string clean = name ? CleanName(*name) : std::string();
        if (clean.empty()) {
            signInOutcome = false; // cancelled, or nothing but spaces: still nobody
        } else {
            CompleteSignIn(clean);
        }
    });
}

// The name becomes the saved profile, so later sign-ins need no prompt, and clearing signedOut
// lets Initialise sign in by itself again. The outcome is success even when the file could not be
// written: the player is signed in for this session.
void LocalGameServices::CompleteSignIn(const std::string& name) {
    profileName = name;
    signedIn = true;
    signedOut = false;
    WriteFile();
    signInOutcome = true;
}

// The profile name stays, so signing in again does not ask for it. signedOut is saved so that the
// next start respects the choice.
void LocalGameServices::SignOut() {
    signedIn = false;
    signedOut = true;
    WriteFile();
}

void LocalGameServices::ShowLeaderboards(const std::string&) {
    if (showLeaderboard) {
        showLeaderboard(entries, signedIn ? profileName : std::string());
    } else {
        // With no screen to show the board, a log line stands in; front() is the best score
        // because entries is sorted.
        log.Info("leaderboard: " + std::to_string(entries.size()) + " entries, best " +
                 (entries.empty() ? std::string("none") : std::to_string(entries.front().score)));
    }
}

void LocalGameServices::SubmitScore(const std::string& leaderboardId, int64_t score) {
    if (leaderboardId != "highScore") {
        log.Warning("score submitted to the unknown leaderboard \"" + leaderboardId + "\"");
        return;
    }
    LeaderboardEntry entry{score, signedIn ? profileName : std::string(), Today()};
    // Must come before WriteFile, which recognises this game's new runs by this list.
    unsaved.push_back(entry);
    // The first place with a lower score, so a new run goes behind earlier equal ones: 500 added
    // to 900, 500, 500, 300 lands just before the 300.
    auto after = std::upper_bound(
        entries.begin(), entries.end(), entry,
        [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    entries.insert(after, std::move(entry));
    if (entries.size() > kKeptEntries) {
        entries.resize(kKeptEntries);
    }
    WriteFile();
}

// The rule that a higher stored value stays is kept by the merge in WriteFile.
void LocalGameServices::SaveCloudData() {
    WriteFile();
}

void LocalGameServices::BeginFrame(Engine&) {
    if (signInOutcome) {
        bool success = *signInOutcome;
        // Cleared before the handlers run. A handler that signs in again would otherwise see an
        // outcome still under way, join it and never be answered.
        signInOutcome.reset();
        AnswerSignIns(success);
    }
    if (initialisePending) {
        // Cleared first, so that a handler calling Initialise gets a new event in a later frame.
        initialisePending = false;
        RaiseInitialised();
    }
}

void LocalGameServices::AnswerSignIns(bool success) {
    std::vector<PendingSignIn> answered;
    // Handlers may call RequestSignIn, which appends to pendingSignIns. The swap keeps this loop
    // on a list that does not change, and new requests wait for their own outcome.
    answered.swap(pendingSignIns);
    for (const auto& request : answered) {
        // Looked up just before each call, since an earlier handler may have destroyed this owner;
        // a request whose owner is gone is dropped.
        if (Component* owner = request.owner.Get()) {
            (owner->*request.onDone)(success);
        }
    }
}

} // namespace zintor
