#pragma once

#include "rules/GameEvents.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace zintor {

class Engine;
class PathMovement;

/// The score sheet of a session's runs, kept from the game's events: one JSON line per finished run
/// (run number, score, good and perfect placements, segments placed, end type, continues taken, frames
/// and seconds of game time, wall seconds). A run is finished at its end panel once its continue is
/// taken, at the cap of placements ("cap"), when nothing has changed for 30 s of play ("stuck", with a
/// warning), or when the player leaves it for another scene (the end type of its game over, or "left").
/// The bot keeps its runs with one, and so do a recording and its replay, which therefore print the same
/// lines for the same play.
class RunReport {
public:
    /// maxSegments: placements after which a run ends; 0: no cap.
    RunReport(int maxSegments, std::function<void(const std::string&)> print);

    /// Takes in one event the game reported; true when it finished a run.
    bool OnEvent(Engine& engine, const GameEvent& event);
    /// Once a frame: ends the run as stuck when nothing has moved or happened for too long; true when
    /// it did.
    bool Watch(Engine& engine);
    /// Reports the open run now with this end type (nothing when no run is open).
    void Finish(Engine& engine, const std::string& endType);

    /// A run is under way and not reported yet.
    bool RunOpen() const { return open; }
    int ContinuesTaken() const { return continues; }
    /// Runs reported so far.
    int RunsFinished() const { return run - 1; }
    /// The sliding segment a tap would stop, or null.
    static PathMovement* SlidingSegment(Engine& engine);

private:
    void Start(Engine& engine);
    /// Copies the score keeper's figures while the run's scene stands: a run left for another scene is
    /// reported with them after its keeper is gone.
    void NoteScore();

    int maxSegments;
    std::function<void(const std::string&)> print;
    int run = 1;
    bool open = false;
    int segments = 0;
    int continues = 0;
    std::string lastEndType;
    int score = 0;
    int good = 0;
    int perfect = 0;
    uint64_t startFrame = 0;
    double startSimTime = 0;
    std::chrono::steady_clock::time_point startWall;
    // What the stuck test watches: the last moment anything changed.
    double lastChangeAt = 0;
    const PathMovement* watched = nullptr;
    float watchedDx = 0;
};

} // namespace zintor
