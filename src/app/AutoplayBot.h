#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Random.h"
#include "platform/core/Vector.h"
#include "run/GameEvents.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace zintor {

class PathMovement;

/// Plays the game by itself: presses Play in the main menu as a player does (a tap on the button),
/// taps to stop the sliding segment, takes the continue once per run, uses a track removal right after
/// a miss, and restarts for the next run. Each finished run is reported as
/// one JSON line. Add it before the input system so its taps land in the frame it decides them.
/// It never waits for ever: when the game reports nothing and the sliding segment (if any) stands still
/// relative to its hand-over point for 30 s of play, the run is reported with the end type "stuck" and a
/// warning, and the next one starts.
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
    PathMovement* SlidingSegment(Engine& engine) const;
    void ConsiderTap(Engine& engine, PathMovement& segment);
    float Gaussian();
    void Tap(Engine& engine);
    /// Ends the run as "stuck" when nothing has changed for too long; true when it did.
    bool EndIfStuck(Engine& engine);
    void TapAt(Engine& engine, Vector2 where);
    void PressPlay(Engine& engine);
    void FinishRun(Engine& engine, const std::string& endType);
    void StartNextRun(Engine& engine);

    Settings settings;
    std::function<void(const std::string&)> report;
    Random random;
    int run = 1;
    int segments = 0;
    int continues = 0;
    bool runOver = false;
    bool continueWanted = false;
    bool restartWanted = false;
    /// Real time at which a wanted continue or restart is taken: a player reads the panel first.
    double actAt = 0;
    bool removalWanted = false;
    /// The main menu shows: Play is pressed at actAt (again a second later if the press did not take).
    bool inMenu = false;
    std::string lastEndType;
    uint64_t runStartFrame = 0;
    double runStartSimTime = 0;
    std::chrono::steady_clock::time_point runStartWall;
    // Human timing for the segment being aimed at.
    const PathMovement* aimedAt = nullptr;
    double aimReadyAt = 0;
    double plannedTapAt = -1;
    // What the stuck test watches: the last moment anything changed.
    double lastChangeAt = 0;
    const PathMovement* watched = nullptr;
    float watchedDx = 0;
};

} // namespace zintor
