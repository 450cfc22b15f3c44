/*
 * Turns game events and a per-frame check into one JSON line per run. Loading the game scene opens
 * a run, later events and Watch update its figures, and every ending goes through Finish, which
 * closes the run and prints it. OnEvent and Watch share lastChangeAt, so either an event or a
 * moving segment puts off the stuck ending.
 */
#include "app/RunReport.h"

#include "platform/core/Engine.h"
#include "rules/GameNames.h"
#include "run/PathMovement.h"
#include "run/ScoreManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace zintor {

namespace {
// Seconds of play without any event or movement after which a run counts as stuck.
constexpr double kStuckAfter = 30.0;
} // namespace

RunReport::RunReport(int maxSegments, std::function<void(const std::string&)> print)
    : maxSegments(maxSegments), print(std::move(print)), startWall(std::chrono::steady_clock::now()) {}

PathMovement* RunReport::SlidingSegment(Engine& engine) {
    PathMovement* sliding = nullptr;
    engine.ForEachActive<PathMovement>([&](PathMovement& segment) {
        // These pointer checks let Watch read both positions without checking again. If several
        // segments match, the last one visited wins.
        if (segment.canPlace && segment.canMove && segment.prevTrack && segment.tubeObj &&
            segment.prevTrack->spawnPoint) {
            sliding = &segment;
        }
    });
    return sliding;
}

void RunReport::Start(Engine& engine) {
    open = true;
    segments = 0;
    continues = 0;
    lastEndType.clear();
    score = good = perfect = 0;
    startFrame = engine.GetTime().FrameCount();
    startSimTime = engine.GetTime().RealTimeSinceStart();
    startWall = std::chrono::steady_clock::now();
}

void RunReport::NoteScore() {
    if (const ScoreManager* keeper = ScoreManager::instance.Get(); keeper && open) {
        score = keeper->score;
        good = keeper->goodPlacement;
        perfect = keeper->perfectPlacement;
    }
}

bool RunReport::OnEvent(Engine& engine, const GameEvent& event) {
    using namespace GameEvents;
    // Set even with no run open, so a run opened by SceneLoaded counts its stuck wait from that
    // event; Start leaves this field alone.
    lastChangeAt = engine.GetTime().RealTimeSinceStart();
    // By now the keeper may be gone or belong to the new scene, so the ending run keeps the
    // figures copied earlier.
    if (!std::holds_alternative<SceneLoaded>(event)) {
        NoteScore();
    }
    if (const auto* loaded = std::get_if<SceneLoaded>(&event)) {
        // Read before Finish and Start change it: the result speaks of the run that ended, not the
        // one that begins.
        bool left = open;
        Finish(engine, lastEndType.empty() ? "left" : lastEndType);
        if (loaded->name == GameNames::kGameScene) {
            Start(engine);
        }
        return left;
    }
    if (!open) {
        return false;
    }
    if (std::holds_alternative<Placed>(event)) {
        ++segments;
        // With a cap of 3, the third placement brings segments to 3 and ends the run.
        if (maxSegments > 0 && segments >= maxSegments) {
            Finish(engine, "cap");
            return true;
        }
    } else if (const auto* over = std::get_if<GameOver>(&event)) {
        lastEndType = over->endType;
    } else if (std::holds_alternative<Continued>(event)) {
        ++continues;
    } else if (std::holds_alternative<EndPanelShown>(event) && continues > 0) {
        Finish(engine, lastEndType);
        return true;
    }
    return false;
}

bool RunReport::Watch(Engine& engine) {
    if (!open) {
        return false;
    }
    NoteScore();
    double now = engine.GetTime().RealTimeSinceStart();
    if (const PathMovement* segment = SlidingSegment(engine)) {
        float dx = segment->tubeObj->GetTransform().Position().x -
                   segment->prevTrack->spawnPoint->GetTransform().Position().x;
        // A different segment counts as a change even at the same offset; a shift of 0.00001 or
        // less does not.
        if (segment != watched || std::fabs(dx - watchedDx) > 1e-5f) {
            watched = segment;
            watchedDx = dx;
            lastChangeAt = now;
        }
    }
    if (now - lastChangeAt < kStuckAfter) {
        return false;
    }
    engine.GetLog().Warning("nothing changed for " + std::to_string(int(kStuckAfter)) + " s in run " +
                            std::to_string(run) + "; it ends as stuck");
    Finish(engine, "stuck");
    return true;
}

void RunReport::Finish(Engine& engine, const std::string& endType) {
    if (!open) {
        return;
    }
    // Closed first, so a later call, such as a scene load after the cap, prints nothing.
    open = false;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
    nlohmann::json line = {{"run", run},
                           {"score", score},
                           {"good", good},
                           {"perfect", perfect},
                           {"segments", segments},
                           {"endType", endType},
                           {"continues", continues},
                           {"frames", engine.GetTime().FrameCount() - startFrame},
                           {"simSeconds", engine.GetTime().RealTimeSinceStart() - startSimTime},
                           {"wallSeconds", wall}};
    // Raised before print, so RunsFinished already includes this run inside the callback, while
    // the line keeps its own number.
    ++run;
    print(line.dump());
}

} // namespace zintor
