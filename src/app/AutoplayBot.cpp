#include "app/AutoplayBot.h"

#include "content/TrackGeometry.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "run/BallTracker.h"
#include "run/GameManager.h"
#include "run/PathMovement.h"
#include "run/ScoreManager.h"

#include <cmath>

namespace zintor {

namespace {
// Seconds of real time the bot looks at a panel before it presses anything on it.
constexpr double kPanelReadingTime = 1.0;
// Seconds of real time between two presses of a control that did not take yet (it was still fading in).
constexpr double kPressAgainAfter = 0.25;
// Slowest of the bot's reactions, as a share of its reaction delay (see ConsiderTap).
constexpr float kSlowestReaction = 1.3f;
// Timing spreads the bot allows itself for a fresh segment's tap.
constexpr float kCutTimingMargin = 3.0f;
} // namespace

AutoplayBot::AutoplayBot(Settings settings, std::function<void(const std::string&)> report)
    : settings(settings), report(settings.maxSegments, std::move(report)),
      random(settings.seed ^ 0x9e3779b97f4a7c15ull) {}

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
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(kTwoPi * u2);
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

bool AutoplayBot::Press(Engine& engine, const char* name) {
    const SceneObject* object = engine.FindObject(name);
    const Button* button = object ? object->GetComponent<Button>() : nullptr;
    const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    const UISystem* ui = engine.GetSystem<UISystem>();
    if (!button || !rect || !ui || !object->ActiveInHierarchy()) {
        return false;
    }
    const Rectangle& on = rect->ScreenRect();
    Vector2 centre{on.x + on.width * 0.5f, on.y + on.height * 0.5f};
    // A tap that would not press it lands on the play field, where it would stop a segment.
    if (ui->ControlAt(centre) != button) {
        return false;
    }
    TapAt(engine, centre);
    return true;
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
        aimReadyAt = now + settings.reactionDelay * random.Range(0.8f, kSlowestReaction);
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

bool AutoplayBot::FreshSegmentInTime(Engine& engine) const {
    SceneObject* ballObject = engine.FindObject(GameNames::kBall);
    const BallTracker* ball = ballObject ? ballObject->GetComponent<BallTracker>() : nullptr;
    if (!ball || !ball->rb || ball->rb->IsKinematic()) {
        return true; // held: it drops only after the fresh segment's own tap
    }
    const float timeScale = engine.GetTime().Scale();
    const PhysicsWorld* physics = engine.GetSystem<PhysicsWorld>();
    if (timeScale <= 0 || !physics || !ScoreManager::instance) {
        return false;
    }
    // The fresh segment comes in at the exit of the placed segment the ball rolls in.
    const Vector at = ballObject->GetTransform().Position();
    const PathMovement* holder = nullptr;
    engine.ForEachActive<PathMovement>([&](PathMovement& s) {
        if (s.StandsPlaced() && s.spawnPoint && s.GetTransform().Position().z >= at.z &&
            s.spawnPoint->GetTransform().Position().z <= at.z) {
            holder = &s;
        }
    });
    if (!holder) {
        return false; // between segments, or fallen off
    }
    const Vector entry = holder->GetTransform().Position();
    const Vector exit = holder->spawnPoint->GetTransform().Position();
    const float toJoint = std::max(0.0f, at.z - TrackGeometry::kBallRadius - exit.z);
    const float speed = std::max(0.0f, -ball->rb->Velocity().z);
    // Free rolling down the segment's slope, no drag: an arrival no later than the real one.
    const float slope = (entry.y - exit.y) / std::max(entry.z - exit.z, 1e-3f);
    const float accel = std::max(-physics->Settings().gravity.y * slope, 1e-3f);
    const float arrival = (std::sqrt(speed * speed + 2 * accel * toJoint) - speed) / accel / timeScale;
    const GameRules::Tier& tier = GameRules::TierFor(ScoreManager::instance->score);
    const float longestWait = 2 * tier.offset / (tier.speed * timeScale);
    const float needed =
        settings.reactionDelay * kSlowestReaction + longestWait + kCutTimingMargin * settings.timingSpread;
    return arrival >= needed;
}

void AutoplayBot::PressNextRun(Engine& engine) {
    // The end panel's new run; a run still in play (a cap, stuck) is paused and restarted from the panel.
    for (const char* name :
         {GameNames::kRestartButton, GameNames::kPauseRestartButton, GameNames::kPauseButton}) {
        if (Press(engine, name)) {
            return;
        }
    }
}

void AutoplayBot::BeginFrame(Engine& engine) {
    double now = engine.GetTime().RealTimeSinceStart();
    if (restartWanted) {
        if (now >= actAt) {
            PressNextRun(engine);
            actAt = now + kPressAgainAfter;
        }
        return;
    }
    if (inMenu) {
        if (now >= actAt && Press(engine, GameNames::kPlayButton)) {
            actAt = now + kPanelReadingTime;
        }
        return;
    }
    if (!report.RunOpen()) {
        return;
    }
    if (report.Watch(engine)) {
        AfterRun(engine);
        return;
    }
    GameManager* run = GameManager::instance.Get();
    if (continueWanted) {
        if (now >= actAt && Press(engine, GameNames::kContinueButton)) {
            actAt = now + kPanelReadingTime;
        }
        return;
    }
    if (removalWanted && run) {
        removalWanted = run->pickupSpawned && !run->GameEnded();
        if (removalWanted && now >= actAt && !FreshSegmentInTime(engine)) {
            removalWanted = false; // too late for this miss: the offer is kept for a later one
        }
        if (removalWanted && now >= actAt &&
            (Press(engine, GameNames::kRemoveTrackLeft) || Press(engine, GameNames::kRemoveTrackRight))) {
            actAt = now + kPressAgainAfter;
        }
    }
    if (run && run->GameEnded()) {
        return;
    }
    if (PathMovement* segment = RunReport::SlidingSegment(engine)) {
        ConsiderTap(engine, *segment);
    }
}

void AutoplayBot::OnEvent(Engine& engine, const GameEvent& event) {
    using namespace GameEvents;
    bool finished = report.OnEvent(engine, event);
    double now = engine.GetTime().RealTimeSinceStart();
    if (const auto* loaded = std::get_if<SceneLoaded>(&event)) {
        inMenu = loaded->name == GameNames::kMainMenuScene;
        actAt = now + kPanelReadingTime;
        if (loaded->name == GameNames::kGameScene) {
            restartWanted = continueWanted = removalWanted = false;
        }
        return;
    }
    if (finished) {
        AfterRun(engine);
        return;
    }
    if (!report.RunOpen()) {
        return;
    }
    if (const auto* placed = std::get_if<Placed>(&event); placed && placed->judgement == Judgement::Miss) {
        removalWanted = true;
    } else if (std::holds_alternative<RemovalUsed>(event)) {
        removalWanted = false;
    } else if (std::holds_alternative<EndPanelShown>(event) && report.ContinuesTaken() == 0) {
        continueWanted = true;
        actAt = now + kPanelReadingTime;
    } else if (std::holds_alternative<Continued>(event)) {
        continueWanted = false;
    }
}

void AutoplayBot::AfterRun(Engine& engine) {
    continueWanted = removalWanted = false;
    if (report.RunsFinished() >= settings.runs) {
        engine.RequestQuit(0);
        return;
    }
    restartWanted = true;
    actAt = engine.GetTime().RealTimeSinceStart() + kPanelReadingTime;
}

} // namespace zintor
