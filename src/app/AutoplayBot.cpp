#include "app/AutoplayBot.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "run/GameManager.h"
#include "run/GameNames.h"
#include "run/GameRules.h"
#include "run/PathMovement.h"
#include "run/ScoreManager.h"
#include "screens/SceneTransition.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace zintor {

namespace {
// Seconds of real time the bot looks at the end panel before it continues or starts the next run.
constexpr double kPanelReadingTime = 1.0;
// Seconds of play without any event or movement after which a run counts as stuck.
constexpr double kStuckAfter = 30.0;
} // namespace

AutoplayBot::AutoplayBot(Settings settings, std::function<void(const std::string&)> report)
    : settings(settings), report(std::move(report)), random(settings.seed ^ 0x9e3779b97f4a7c15ull),
      runStartWall(std::chrono::steady_clock::now()) {}

bool AutoplayBot::ParseMode(const std::string& text, Mode& mode) {
    if (text == "perfect") {
        mode = Mode::Perfect;
    } else if (text == "human") {
        mode = Mode::Human;
    } else {
        return false;
    }
    return true;
}

float AutoplayBot::Gaussian() {
    // Box-Muller from the bot's own generator, so the game's random numbers are not disturbed.
    float u1 = std::max(random.Range(0.0f, 1.0f), 1e-7f);
    float u2 = random.Range(0.0f, 1.0f);
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * std::numbers::pi_v<float> * u2);
}

PathMovement* AutoplayBot::SlidingSegment(Engine& engine) const {
    PathMovement* sliding = nullptr;
    engine.ForEachActive<PathMovement>([&](PathMovement& segment) {
        if (segment.canPlace && segment.canMove && segment.prevTrack && segment.tubeObj &&
            segment.prevTrack->spawnPoint) {
            sliding = &segment;
        }
    });
    return sliding;
}

void AutoplayBot::Tap(Engine& engine) {
    Screen* screen = engine.GetSystem<Screen>();
    // High on the screen, clear of the buttons at the bottom and the score at the top.
    TapAt(engine, screen ? Vector2{screen->Width() * 0.5f, screen->Height() * 0.62f} : Vector2{10, 10});
}

void AutoplayBot::TapAt(Engine& engine, Vector2 where) {
    if (Input* input = engine.GetSystem<Input>()) {
        input->PointerDown(Input::kMouseFinger, where);
        input->PointerUp(Input::kMouseFinger, where);
    }
}

void AutoplayBot::PressPlay(Engine& engine) {
    const SceneObject* play = engine.FindObject(GameNames::kPlayButton);
    const RectTransform* rect = play ? play->GetComponent<RectTransform>() : nullptr;
    if (rect) {
        const Rectangle& on = rect->ScreenRect();
        TapAt(engine, {on.x + on.width * 0.5f, on.y + on.height * 0.5f});
    }
}

void AutoplayBot::ConsiderTap(Engine& engine, PathMovement& segment) {
    const Time& time = engine.GetTime();
    float x = segment.tubeObj->GetTransform().Position().x;
    float h = segment.prevTrack->spawnPoint->GetTransform().Position().x;
    float dx = x - h;
    float direction = segment.nextPos.x > x ? 1.0f : -1.0f;
    float stepThisFrame = segment.speed * time.FrameTime();
    if (settings.mode == Mode::Perfect) {
        // The tap is judged where the tube stands now; one more frame would move it by stepThisFrame.
        if (std::fabs(dx) <= GameRules::kGoodBand &&
            std::fabs(dx) <= std::fabs(dx + direction * stepThisFrame)) {
            Tap(engine);
        }
        return;
    }
    double now = time.RealTimeSinceStart();
    if (aimedAt != &segment) {
        aimedAt = &segment;
        aimReadyAt = now + settings.reactionDelay * random.Range(0.8f, 1.3f);
        plannedTapAt = -1;
    }
    if (now < aimReadyAt) {
        return;
    }
    if (plannedTapAt < 0) {
        bool approaching = dx * direction < 0;
        float realSpeed = segment.speed * time.Scale();
        if (!approaching || realSpeed <= 0) {
            return; // wait for it to turn and come back
        }
        plannedTapAt = now + std::fabs(dx) / realSpeed + settings.timingSpread * Gaussian();
    }
    if (now >= plannedTapAt) {
        Tap(engine);
        plannedTapAt = -1;
        aimedAt = nullptr;
    }
}

void AutoplayBot::BeginFrame(Engine& engine) {
    double now = engine.GetTime().RealTimeSinceStart();
    if (restartWanted && now >= actAt) {
        restartWanted = false;
        StartNextRun(engine);
        return;
    }
    if (inMenu) {
        if (now >= actAt) {
            PressPlay(engine);
            actAt = now + kPanelReadingTime;
        }
        return;
    }
    if (runOver || EndIfStuck(engine)) {
        return;
    }
    GameManager* run = GameManager::instance.Get();
    if (continueWanted && run && now >= actAt) {
        continueWanted = false;
        ++continues;
        run->HandlePhase2();
        return;
    }
    if (removalWanted && run) {
        removalWanted = false;
        if (run->pickupSpawned) {
            run->HandleTrackRemoval(false);
        }
    }
    if (run && run->GameEnded()) {
        return;
    }
    if (PathMovement* segment = SlidingSegment(engine)) {
        ConsiderTap(engine, *segment);
    }
}

bool AutoplayBot::EndIfStuck(Engine& engine) {
    double now = engine.GetTime().RealTimeSinceStart();
    if (const PathMovement* segment = SlidingSegment(engine)) {
        float dx = segment->tubeObj->GetTransform().Position().x -
                   segment->prevTrack->spawnPoint->GetTransform().Position().x;
        if (segment != watched || std::fabs(dx - watchedDx) > 1e-5f) {
            watched = segment;
            watchedDx = dx;
            lastChangeAt = now;
        }
    }
    if (now - lastChangeAt < kStuckAfter) {
        return false;
    }
    engine.GetLog().Warning("autoplay: nothing changed for " + std::to_string(int(kStuckAfter)) +
                            " s in run " + std::to_string(run) + "; it ends as stuck");
    FinishRun(engine, "stuck");
    return true;
}

void AutoplayBot::OnEvent(Engine& engine, const GameEvent& event) {
    using namespace GameEvents;
    lastChangeAt = engine.GetTime().RealTimeSinceStart();
    const auto* loaded = std::get_if<SceneLoaded>(&event);
    if (loaded) {
        inMenu = loaded->name == GameNames::kMainMenuScene;
        actAt = engine.GetTime().RealTimeSinceStart() + kPanelReadingTime;
    }
    if (loaded && loaded->name == GameNames::kGameScene) {
        runOver = false;
        segments = 0;
        continues = 0;
        lastEndType.clear();
        runStartFrame = engine.GetTime().FrameCount();
        runStartSimTime = engine.GetTime().RealTimeSinceStart();
        runStartWall = std::chrono::steady_clock::now();
        return;
    }
    if (runOver) {
        return;
    }
    if (const auto* placed = std::get_if<Placed>(&event)) {
        ++segments;
        if (placed->judgement == Judgement::Miss) {
            removalWanted = true;
        }
        if (settings.maxSegments > 0 && segments >= settings.maxSegments) {
            FinishRun(engine, "cap");
        }
    } else if (const auto* over = std::get_if<GameOver>(&event)) {
        lastEndType = over->endType;
    } else if (std::holds_alternative<EndPanelShown>(event)) {
        if (continues == 0) {
            continueWanted = true;
            actAt = engine.GetTime().RealTimeSinceStart() + kPanelReadingTime;
        } else {
            FinishRun(engine, lastEndType);
        }
    }
}

void AutoplayBot::FinishRun(Engine& engine, const std::string& endType) {
    runOver = true;
    const ScoreManager* keeper = ScoreManager::instance.Get();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStartWall).count();
    nlohmann::json line = {{"run", run},
                           {"score", keeper ? keeper->score : 0},
                           {"good", keeper ? keeper->goodPlacement : 0},
                           {"perfect", keeper ? keeper->perfectPlacement : 0},
                           {"segments", segments},
                           {"endType", endType},
                           {"continues", continues},
                           {"frames", engine.GetTime().FrameCount() - runStartFrame},
                           {"simSeconds", engine.GetTime().RealTimeSinceStart() - runStartSimTime},
                           {"wallSeconds", wall}};
    report(line.dump());
    if (++run > settings.runs) {
        engine.RequestQuit(0);
        return;
    }
    restartWanted = true;
    actAt = engine.GetTime().RealTimeSinceStart() + kPanelReadingTime;
}

void AutoplayBot::StartNextRun(Engine& engine) {
    if (SceneTransition::instance) {
        SceneTransition::instance->LoadScene(GameNames::kGameScene);
    } else {
        engine.LoadScene(GameNames::kGameScene);
    }
}

} // namespace zintor
