#pragma once

#include "app/RunReport.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Random.h"
#include "platform/core/Vector.h"
#include "rules/GameEvents.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zintor {

class PathMovement;

/// Plays the game by itself, with taps only, as a player does (so a recording of its play replays like
/// a player's): presses Play in the main menu, taps to stop the sliding segment, presses the continue
/// once per run, presses a track removal after a miss when a fresh segment can still be stopped in the
/// centre before the ball gets to it (by the bot's own estimate), and for the next run presses the end
/// panel's new run (or pauses and restarts a run that is still in play). Each finished run is reported
/// as one JSON line by its RunReport (which also ends a run that is stuck). Add it before the input
/// system so its taps land in the frame it decides them.
class AutoplayBot : public EngineSystem {
public:
    enum class Mode { Perfect, Human };
    struct Settings {
        Mode mode = Mode::Perfect;
        /// Human timing: the spread of the tap around the ideal moment, seconds (one standard deviation).
        float timingSpread = 0.035f;
        /// Human reaction: a fresh segment is not tapped before this many seconds of real time.
        float reactionDelay = 0.35f;
        int runs = 1;
        /// A run ends after this many placements; 0: no cap.
        int maxSegments = 0;
        uint64_t seed = 1;
    };

    AutoplayBot(Settings settings, std::function<void(const std::string&)> report);

    /// Called with each event the game reports.
    void OnEvent(Engine& engine, const GameEvent& event);
    void BeginFrame(Engine& engine) override;

    static bool ParseMode(const std::string& text, Mode& mode);

private:
    void ConsiderTap(Engine& engine, PathMovement& segment);
    /// Whether a fresh segment slid in now, after the segment the ball rolls in, would be in the centre
    /// and tapped before the ball reaches its joint: the bot's slowest reaction, the longest wait for
    /// the tube to come to the centre at the score's tier, and a margin for its timing, against the
    /// ball's arrival as it gathers speed down the slope.
    bool FreshSegmentInTime(Engine& engine) const;
    float Gaussian();
    void Tap(Engine& engine);
    void TapAt(Engine& engine, Vector2 where);
    /// Taps the named button when a tap on its centre would press it now; false when it would not.
    bool Press(Engine& engine, const char* name);
    void AfterRun(Engine& engine);
    void PressNextRun(Engine& engine);

    Settings settings;
    RunReport report;
    Random random;
    bool continueWanted = false;
    bool restartWanted = false;
    /// Real time at which a wanted continue or restart is pressed: a player reads the panel first.
    double actAt = 0;
    bool removalWanted = false;
    /// The main menu shows: Play is pressed at actAt (again a second later if the press did not take).
    bool inMenu = false;
    // Human timing for the segment being aimed at.
    const PathMovement* aimedAt = nullptr;
    double aimReadyAt = 0;
    double plannedTapAt = -1;
};

} // namespace zintor
