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
#include "run/GameNames.h"
#include "run/GameRules.h"
#include "run/ObjectPooler.h"
#include "run/PathMovement.h"
#include "run/RunTrace.h"
#include "run/ScoreManager.h"
#include "settings/SettingsManager.h"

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
    Trace(GetEngine(), "gameOver", [&] {
        return nlohmann::json(
            {{"endType", endType}, {"score", score}, {"highScore", keeper ? keeper->highScore : 0}});
    });
}

void GameManager::TriggerEndCanvas() {
    if (gameOverAnim) {
        gameOverAnim->SetTrigger(GameNames::kShowPanel);
    }
    Trace(GetEngine(), "endPanelShown");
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
    setTimescale = 1;
    GetEngine().GetTime().SetScale(1);
    if (MusicManager::instance) {
        MusicManager::instance->setPitch = 1;
    }
    Trace(GetEngine(), "continue");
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
    StartSequence(Slowdown(duration));
}

Sequence GameManager::Slowdown(float duration) {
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
    Trace(GetEngine(), "slowdownStart", [&] { return nlohmann::json({{"duration", duration}}); });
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
    Trace(GetEngine(), "slowdownEnd");
}

void GameManager::HandleTrackList(SceneObject* newTrack) {
    if (trackList.size() >= GameRules::kRememberedSegments) {
        trackList.erase(trackList.begin());
    }
    trackList.emplace_back(newTrack);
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

void GameManager::HandleTrackRemoval(bool enabled) {
    bool leftShown = removeTrackLButton && removeTrackLButton->GetObject().ActiveSelf();
    if (enabled) {
        AnimationController* anim = leftShown ? removeButtonLAnim.Get() : removeButtonRAnim.Get();
        if (anim) {
            anim->SetTrigger(leftShown ? GameNames::kEnableRemovalLeft : GameNames::kEnableRemovalRight);
        }
        pickupSpawned = true;
        Trace(GetEngine(), "removalOffered");
        return;
    }
    // With fewer than three segments known there is nothing safe to take away; the offer stays.
    if (trackList.size() < GameRules::kRememberedSegments || !trackList[0] || !trackList[1] ||
        !trackList[2]) {
        return;
    }
    SceneObject* first = trackList[0].Get();
    ShowBurstAt(*trackList[1]);
    trackList[1]->SetActive(false);
    trackList[2]->SetActive(false);
    if (auto* segment = first->GetComponent<PathMovement>()) {
        segment->SpawnTrack();
    }
    AnimationController* anim = leftShown ? removeButtonLAnim.Get() : removeButtonRAnim.Get();
    if (anim) {
        anim->SetTrigger(leftShown ? GameNames::kDisableRemovalLeft : GameNames::kDisableRemovalRight);
    }
    pickupSpawned = false;
    Trace(GetEngine(), "removalUsed");
}

} // namespace zintor
