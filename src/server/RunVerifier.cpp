/*
 * Decides whether a submitted run is genuine and whether it may rank. Verify goes from the cheap
 * checks (known build, readable recording, ticket's seed) to the costly one, a replay in a child
 * process, and then compares what the replay printed with the claim. Only a run that passes all of
 * this reaches RankingRule, which can keep it off the board but not undo its verification. The
 * configuration is held by reference, so it must outlive the verifier.
 */
#include "server/RunVerifier.h"

#include "server/Gzip.h"
#include "server/ReplayProcess.h"
#include "server/Secrets.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace zintor::server {

namespace {

/// The members of a run line that must be equal; the run's number and its wall time are not compared.
const char* const kComparedMembers[] = {"score",   "good",      "perfect", "segments",
                                        "endType", "continues", "frames"};

// A key missing on either side counts as a difference, so after a match the caller can read the
// compared members of the replayed line without looking for them again.
bool SameLine(const nlohmann::json& claimed, const nlohmann::json& replayed) {
    for (const char* key : kComparedMembers) {
        if (!claimed.contains(key) || !replayed.contains(key) || claimed[key] != replayed[key]) {
            return false;
        }
    }
    // Game time is a sum of floats: the same build gives the same bits, printed the same.
    auto claimedSim = claimed.find("simSeconds");
    auto replayedSim = replayed.find("simSeconds");
    return claimedSim != claimed.end() && replayedSim != replayed.end() && claimedSim->is_number() &&
           replayedSim->is_number() &&
           std::fabs(claimedSim->get<double>() - replayedSim->get<double>()) <= 1e-9;
}

/// The frame the game scene was last loaded in, from the replay's trace; 0 when it never was.
uint64_t RunStartFrame(const std::filesystem::path& trace) {
    // Later loads overwrite earlier ones, so the last wins. A line that is not JSON parses to a
    // discarded value, which is no object and is skipped; a trace that cannot be opened gives 0.
    std::ifstream in(trace);
    std::string text;
    uint64_t start = 0;
    while (std::getline(in, text)) {
        nlohmann::json event = nlohmann::json::parse(text, nullptr, false);
        if (event.is_object() && event.value("ev", "") == "sceneLoaded" &&
            event.value("name", "") == "Game" && event.contains("frame") &&
            event["frame"].is_number_unsigned()) {
            start = event["frame"].get<uint64_t>();
        }
    }
    return start;
}

} // namespace

std::string RunVerifier::Replay(const ServerConfig::Build& build, const std::string& recording,
                                nlohmann::json& line, uint64_t& runStartFrame) const {
    std::error_code ec;
    // The 16 random hex digits keep replays that run at the same time out of each other's folders.
    std::filesystem::path folder = scratchRoot / ("replay-" + Secrets::RandomHex(8));
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return "replay_failed";
    }
    // Made before anything is written, so each return below removes the folder. The error code
    // overload keeps a failed removal from throwing out of a destructor.
    struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{folder};
    {
        // The inner block closes the stream, and so flushes it, before the game is started on the
        // file.
        std::ofstream out(folder / "run.jsonl", std::ios::binary);
        out.write(recording.data(), std::streamsize(recording.size()));
        if (!out) {
            return "replay_failed";
        }
    }
    std::filesystem::create_directories(folder / "data", ec);
    ReplayProcess::Limits limits;
    limits.cpuSeconds = config.verifierCpuSeconds;
    limits.wallSeconds = config.verifierWallSeconds;
    // MiB and KiB to bytes: the default 1024 MiB becomes 1073741824, and 256 KiB becomes 262144.
    limits.memoryBytes = size_t(config.verifierMemoryMiB) << 20;
    limits.outputBytes = size_t(config.verifierOutputKiB) << 10;
    std::vector<std::string> args = {"zintor",     "--headless", "--replay", "run.jsonl",
                                     "--data-dir", "data",       "--trace",  "trace.jsonl"};
    std::vector<std::string> environment = {"HOME=" + folder.string(), "SDL_AUDIODRIVER=dummy",
                                            "SDL_VIDEODRIVER=offscreen", "PATH=/usr/bin:/bin"};
    ReplayProcess::Result result = ReplayProcess::Run(build.binary, args, environment, folder, limits);
    // Told apart from a crash or a bad exit status, so that the reason shows the limits ended the
    // replay.
    if (result.end == ReplayProcess::End::OverLimit) {
        return "replay_limit";
    }
    if (result.end != ReplayProcess::End::Exited || result.exitStatus != 0) {
        return "replay_failed";
    }
    // The game must print exactly one run line. Blank lines are passed over, but other text or a
    // second run rejects the submission, since it would be unclear which line to compare.
    int lines = 0;
    std::istringstream out(result.output);
    std::string text;
    while (std::getline(out, text)) {
        if (text.empty()) {
            continue;
        }
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (!parsed.is_object() || !parsed.contains("run")) {
            return "replay_failed";
        }
        line = std::move(parsed);
        ++lines;
    }
    if (lines != 1) {
        return "not_one_run";
    }
    runStartFrame = RunStartFrame(folder / "trace.jsonl");
    return "";
}

// The first rule that fails gives the reason, so the order decides which one is reported. The
// ticket and start checks come first because the timing below needs a start time.
std::string RunVerifier::RankingRule(const RunRow& run, const RunRecord& record, int64_t perfects,
                                     int64_t segments, bool& flagged) const {
    flagged = false;
    if (run.ticket.empty()) {
        return "no_ticket";
    }
    if (run.startedMs == 0) {
        return "start_not_seen";
    }
    // Written as a negated range so that a NaN also ends up as late.
    if (!(run.sentAfterEnd >= 0 && run.sentAfterEnd <= config.submitWindowSeconds)) {
        return "late";
    }
    // The real time from the start call to the submission, less the time the client says it waited
    // after the run's end: the run's own length, which its frames must add up to.
    double played = double(run.submittedMs - run.startedMs) / 1000.0 - run.sentAfterEnd;
    // With the defaults, 100 s of frames allow 1 + 0.02 * 100 = 3 s, so the run passes when played
    // is from 97 to 103 s.
    double tolerance = config.timeToleranceSeconds + config.timeToleranceShare * record.frameSeconds;
    if (record.frameSeconds > played + tolerance) {
        return "too_fast";
    }
    if (played > record.frameSeconds + tolerance) {
        return "slow_motion";
    }
    if (record.shortestFrame < config.shortestFrameSeconds ||
        record.longestFrame > config.longestFrameSeconds) {
        return "frame_length";
    }
    // Both conditions must hold. With the defaults, 100 perfects in 102 segments are held (0.98 *
    // 102 = 99.96), but 100 in 103 are not (100.94). A count of 0 segments is taken as 1.
    if (perfects >= config.superhumanPerfects &&
        double(perfects) >= config.superhumanPerfectShare * double(std::max<int64_t>(segments, 1))) {
        flagged = true;
        return "held_for_review";
    }
    return "";
}

RunOutcome RunVerifier::Verify(const RunRow& run) const {
    RunOutcome outcome;
    auto reject = [&outcome](const std::string& reason) {
        outcome.status = RunStatus::Rejected;
        outcome.reason = reason;
        return outcome;
    };
    const ServerConfig::Build* build = config.FindBuild(run.build);
    if (!build) {
        return reject("unknown_build");
    }
    std::string error;
    std::optional<std::string> recording = Gzip::Inflate(run.record, kMaxRecordBytes, error);
    // Reads only what unpacked; either failure leaves record empty and is rejected below, together
    // with a claimed line that is not an object.
    std::optional<RunRecord> record = recording ? RunRecord::Read(*recording, error) : std::nullopt;
    nlohmann::json claimed = nlohmann::json::parse(run.line, nullptr, false);
    if (!record || !claimed.is_object()) {
        return reject("bad_record");
    }
    // Only a run with a ticket has a seed to be held to; without one, any seed is replayed, and
    // RankingRule later answers no_ticket.
    if (!run.ticket.empty() && record->seed != uint64_t(run.seed)) {
        return reject("seed_mismatch");
    }
    nlohmann::json replayed;
    uint64_t runStart = 0;
    if (std::string why = Replay(*build, *recording, replayed, runStart); !why.empty()) {
        return reject(why);
    }
    // The comparison must come first: it proves that score and frames are there, which the lines
    // below rely on.
    if (!SameLine(claimed, replayed) || !replayed["score"].is_number_integer()) {
        return reject("line_mismatch");
    }
    // Frames are counted from the scene's load: a start at 120 and 600 frames give 720, so input
    // in frame 720 is accepted and in 721 rejected.
    uint64_t runEnd = runStart + replayed["frames"].get<uint64_t>();
    if (record->lastInputFrame > runEnd) {
        return reject("input_after_end");
    }
    // Verified stands even when notRanked gets a reason; the score is taken from the replay, not
    // from the claim.
    outcome.status = RunStatus::Verified;
    outcome.score = replayed["score"].get<int64_t>();
    outcome.notRanked = RankingRule(run, *record, replayed.value("perfect", int64_t(0)),
                                    replayed.value("segments", int64_t(0)), outcome.flagged);
    return outcome;
}

} // namespace zintor::server
