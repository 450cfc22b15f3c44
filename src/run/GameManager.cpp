#include "run/GameManager.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/services/GameServices.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/CameraFollow.h"
#include "presentation/MusicManager.h"
#include "presentation/SFXManager.h"
#include "run/BallTracker.h"
#include "run/GameEvents.h"
#include "run/GameNames.h"
#include "run/GameRules.h"
#include "run/ObjectPooler.h"
#include "run/PathMovement.h"
#include "run/ScoreManager.h"
#include "settings/SettingsManager.h"

#include <algorithm>
#include <cmath>

namespace zintor {

void GameManager::OnCreate() {
    if (instance) {
        GetEngine().Destroy(&GetObject());
        return;
    }
    instance = this;
}

void GameManager::OnFirstFrame() {
    Engine& engine = GetEngine();
    SceneObject* ball = engine.FindObject(GameNames::kBall);
    ballTracker = ball ? ball->GetComponent<BallTracker>() : nullptr;
    cameraFollow = CameraFollow::OnMainCamera(engine);
    if (slowdownTimer) {
        slowdownTimerImage = slowdownTimer->GetComponent<Image>();
        slowdownTimer->SetActive(false);
    }
    if (slowdownTimerImage) {
        slowdownTimerImage->SetFillAmount(1);
    }
    engine.GetTime().SetScale(1);
    clearPath = false;
    setTimescale = 1;
    pickupSpawned = false;
    continueUsed = false;
    gameEnded = false;
    UpdateRemovalButtonPosition();
}

void GameManager::OnPhysicsStep() {
    Time& time = GetEngine().GetTime();
    float eased = MoveTowards(time.Scale(), setTimescale, GameRules::kEasingRate * time.RealFrameTime());
    // Steps of 4/60 from 1 leave a rounding residue of a few 1e-8 short of 0; such a scale would wait
    // weeks for its next physics step and never reach the target, so the run would never truly freeze.
    if (std::fabs(eased - setTimescale) < GameRules::kTimeScaleSnap) {
        eased = setTimescale;
    }
    time.SetScale(eased);
}

void GameManager::GameOver(const std::string& endType) {
    if (gameEnded) {
        return;
    }
    gameEnded = true;
    if (retryTokenButton) {
        retryTokenButton->GetObject().SetActive(!continueUsed);
    }
    // The removal button is out of reach over the end panel; the offer itself stands for a continue.
    if (pickupSpawned) {
        SendRemovalButton(false);
    }
    if (cameraFollow) {
        cameraFollow->lockToBall = true;
        StartSequence(cameraFollow->EndGameCam());
    }
    if (MusicManager::instance) {
        MusicManager::instance->setPitch = 0;
    }
    setTimescale = 0;
    ScoreManager* keeper = ScoreManager::instance.Get();
    int score = keeper ? keeper->score : 0;
    if (keeper) {
        if (endScoreText) {
            endScoreText->SetText(std::to_string(keeper->score));
        }
        if (endGoodText) {
            endGoodText->SetText(std::to_string(keeper->goodPlacement));
        }
        if (endPerfectText) {
            endPerfectText->SetText(std::to_string(keeper->perfectPlacement));
        }
    }
    GameServices* services = GetEngine().GetSystem<GameServices>();
    if (services) {
        services->SubmitScore(GameNames::kHighScoreBoard, static_cast<int64_t>(score));
    }
    bool newBest = keeper && score > keeper->highScore;
    if (scoreText) {
        scoreText->SetActive(!newBest);
    }
    if (highScoreText) {
        highScoreText->SetActive(newBest);
    }
    if (newBest && services) {
        services->WriteCloudHighScore(score);
        services->SaveCloudData();
    }
    if (gameOverText) {
        if (endType == GameNames::kBallStuck) {
            gameOverText->SetText(gotStuck);
        } else if (endType == GameNames::kFellOff) {
            gameOverText->SetText(fellOffPath);
        }
    }
    Report(GetEngine(), GameEvents::GameOver{endType, score, keeper ? keeper->highScore : 0});
}

void GameManager::TriggerEndCanvas() {
    if (gameOverAnim) {
        gameOverAnim->SetTrigger(GameNames::kShowPanel);
    }
    Report(GetEngine(), GameEvents::EndPanelShown{});
}

void GameManager::HandlePhase2() {
    clearPath = true;
    gameEnded = false;
    continueUsed = true;
    if (cameraFollow) {
        cameraFollow->lockToBall = false;
        cameraFollow->CameraToOrtho();
    }
    if (gameOverAnim) {
        gameOverAnim->SetTrigger(GameNames::kHidePanel);
    }
    if (pickupSpawned) {
        SendRemovalButton(true);
    }
    setTimescale = 1;
    GetEngine().GetTime().SetScale(1);
    if (MusicManager::instance) {
        MusicManager::instance->setPitch = 1;
    }
    Report(GetEngine(), GameEvents::Continued{});
    if (ballTracker) {
        ballTracker->PositionBall();
    }
}

void GameManager::UpdateRemovalButtonPosition() {
    bool right = !SettingsManager::instance || SettingsManager::instance->rightHanded;
    if (removeTrackLButton) {
        removeTrackLButton->GetObject().SetActive(!right);
    }
    if (removeTrackRButton) {
        removeTrackRButton->GetObject().SetActive(right);
    }
}

void GameManager::StartSlowdown(float duration) {
    if (!slowdownRunning) {
        StartSequence(Slowdown(duration));
        return;
    }
    // A second sequence would share the countdown and remember the slowed pitch as the one to go back
    // to; the running one goes on for longer instead.
    slowdownTime = std::max(slowdownTime, 0.0f) + duration;
    slowdownTimeDivide = slowdownTime;
    if (slowdownTimerImage) {
        slowdownTimerImage->SetFillAmount(1);
    }
    if (SFXManager::instance) {
        SFXManager::instance->PlaySound(SoundEffect::SlowDownBegins);
    }
    Report(GetEngine(), GameEvents::SlowdownExtended{duration});
}

Sequence GameManager::Slowdown(float duration) {
    // Cleared however the sequence ends, stopped with its owner included.
    struct Running {
        bool& flag;
        explicit Running(bool& flag) : flag(flag) { flag = true; }
        ~Running() { flag = false; }
    } running(slowdownRunning);
    setTimescale = GameRules::kSlowdownTimeScale;
    if (SFXManager::instance) {
        SFXManager::instance->PlaySound(SoundEffect::SlowDownBegins);
    }
    float rememberedPitch = MusicManager::instance ? MusicManager::instance->setPitch : 1.0f;
    if (MusicManager::instance) {
        MusicManager::instance->setPitch = GameRules::kSlowdownPitch;
    }
    slowdownTime = duration;
    slowdownTimeDivide = duration;
    if (slowdownTimer) {
        slowdownTimer->SetActive(true);
    }
    Report(GetEngine(), GameEvents::SlowdownStarted{duration});
    while (slowdownTime >= 0) {
        slowdownTime -= GameRules::kSlowdownStepsPerFixedStep * GetTime().FixedStep();
        if (slowdownTimerImage) {
            slowdownTimerImage->SetFillAmount(slowdownTime / slowdownTimeDivide);
        }
        if (gameEnded) {
            slowdownTime = 0;
        }
        co_await WaitPhysicsStep();
    }
    if (slowdownTimer) {
        slowdownTimer->SetActive(false);
    }
    if (slowdownTimerImage) {
        slowdownTimerImage->SetFillAmount(1);
    }
    if (SFXManager::instance) {
        SFXManager::instance->PlaySound(SoundEffect::SlowDownEnds);
    }
    setTimescale = 1;
    if (MusicManager::instance) {
        MusicManager::instance->setPitch = rememberedPitch;
    }
    Report(GetEngine(), GameEvents::SlowdownEnded{});
}

void GameManager::HandleTrackList(SceneObject* newTrack) {
    if (trackList.size() >= GameRules::kRememberedSegments) {
        trackList.erase(trackList.begin());
    }
    trackList.emplace_back(newTrack);
}

void GameManager::HandleTrackRetired(SceneObject* track) {
    std::erase_if(trackList,
                  [track](const Ref<SceneObject>& entry) { return !entry || entry.Get() == track; });
}

void GameManager::ShowBurstAt(SceneObject& where) {
    if (!ObjectPooler::instance) {
        return;
    }
    if (SceneObject* burst = ObjectPooler::instance->GetPooledObject(GameNames::kRemovalBurst)) {
        burst->GetTransform().SetPosition(where.GetTransform().Position());
        burst->SetActive(true);
    }
}

void GameManager::SendRemovalButton(bool enable) {
    bool leftShown = removeTrackLButton && removeTrackLButton->GetObject().ActiveSelf();
    AnimationController* anim = leftShown ? removeButtonLAnim.Get() : removeButtonRAnim.Get();
    if (!anim) {
        return;
    }
    if (enable) {
        anim->SetTrigger(leftShown ? GameNames::kEnableRemovalLeft : GameNames::kEnableRemovalRight);
    } else {
        anim->SetTrigger(leftShown ? GameNames::kDisableRemovalLeft : GameNames::kDisableRemovalRight);
    }
}

void GameManager::HandleTrackRemoval(bool enabled) {
    if (enabled) {
        SendRemovalButton(true);
        pickupSpawned = true;
        Report(GetEngine(), GameEvents::RemovalOffered{});
        return;
    }
    // Pressed without an offer (a second press while the button fades out) or over the end panel.
    if (!pickupSpawned || gameEnded) {
        return;
    }
    UseTrackRemoval();
}

bool GameManager::BallHasReached(const PathMovement& segment) const {
    if (!ballTracker) {
        return false;
    }
    // The track runs downhill towards -z and a segment starts at its root.
    float ballZ = ballTracker->GetTransform().Position().z;
    return ballZ <= segment.GetTransform().Position().z + GameRules::kRemovalReachMargin;
}

bool GameManager::PlanRemoval(PathMovement*& base, std::vector<SceneObject*>& taken) const {
    // The list holds only segments in play, oldest first; the newest may be sliding.
    std::vector<PathMovement*> listed;
    for (const auto& entry : trackList) {
        if (PathMovement* segment = entry ? entry->GetComponent<PathMovement>() : nullptr) {
            listed.push_back(segment);
        }
    }
    if (listed.empty()) {
        return false;
    }
    // The newest placed segment the ball has reached holds it and is never taken.
    size_t firstTaken = 0;
    base = nullptr;
    for (size_t i = listed.size(); i-- > 0;) {
        if (listed[i]->StandsPlaced() && BallHasReached(*listed[i])) {
            base = listed[i];
            firstTaken = i + 1;
            break;
        }
    }
    if (!base && listed.front()->StandsPlaced()) {
        base = listed.front(); // the ball is further back: the last two go, as in play
        firstTaken = 1;
    } else if (!base && listed.front()->prevTrack && listed.front()->prevTrack->StandsPlaced()) {
        base = listed.front()->prevTrack.Get(); // only the sliding one is listed (after a continue)
    }
    if (!base || firstTaken >= listed.size()) {
        return false;
    }
    for (size_t i = firstTaken; i < listed.size(); ++i) {
        taken.push_back(&listed[i]->GetObject());
    }
    return true;
}

void GameManager::UseTrackRemoval() {
    PathMovement* base = nullptr;
    std::vector<SceneObject*> taken;
    if (!PlanRemoval(base, taken)) {
        return; // nothing ahead of the ball to take away: the offer stays
    }
    ShowBurstAt(*taken.front());
    for (SceneObject* track : taken) {
        track->SetActive(false);
    }
    base->SpawnTrack();
    SendRemovalButton(false);
    pickupSpawned = false;
    Report(GetEngine(), GameEvents::RemovalUsed{taken.size()});
}

} // namespace zintor
