#include "run/GameManager.h"

#include "platform/core/BackgroundTask.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/JpegCodec.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/GameServices.h"
#include "platform/services/ShareSheet.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/PersistentData.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/CameraFollow.h"
#include "presentation/MusicManager.h"
#include "presentation/SFXManager.h"
#include "presentation/UI_ShareScreen.h"
#include "rules/GameEvents.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "run/BallTracker.h"
#include "run/ObjectPooler.h"
#include "run/PathMovement.h"
#include "run/ScoreManager.h"
#include "settings/SettingsManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

namespace zintor {

void GameManager::OnCreate() {
    if (instance) {
        GetEngine().Destroy(&GetObject());
        return;
    }
    instance = this;
    trackList.reserve(GameRules::kRememberedSegments + 1); // it never holds more: none taken in play
    // A removal's plan lists no more than the track list holds.
    removalListed.reserve(trackList.capacity());
    removalTaken.reserve(trackList.capacity());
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
    // Without a data folder there is nowhere to put the picture; the path stays empty and a share says so.
    if (const PersistentData* data = engine.GetService<PersistentData>()) {
        screenshotPath = data->Folder().string() + GameNames::kShareImageFile;
    }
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

void GameManager::OnDestroy() {
    // The picture's writer finishes before the run controller (and with it the scene) is gone.
    shareWrite.reset();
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
        StartSequence(
            cameraFollow->EndGameCam(endType == GameNames::kFellOff, [run = Ref<GameManager>(this)] {
                if (GameManager* manager = run.Get()) {
                    manager->TriggerEndCanvas();
                }
            }));
    }
    if (MusicManager::instance) {
        MusicManager::instance->setPitch = 0;
    }
    if (SFXManager::instance) {
        SFXManager::instance->PlaySound(SoundEffect::GameOver);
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
    ScoreManager* keeper = ScoreManager::instance.Get();
    if (keeper && keeper->score > keeper->highScore && SFXManager::instance) {
        SFXManager::instance->PlaySound(SoundEffect::NewBest);
    }
    Report(GetEngine(), GameEvents::EndPanelShown{});
}

void GameManager::HandlePhase2() {
    // One continue a run, and only once it is over: a second tap on CONTINUE while the first one's
    // return plays out would put the ball back again and slide in a second segment.
    if (!gameEnded || continueUsed) {
        return;
    }
    if (ScoreManager::instance) {
        ScoreManager::instance->KeepNewBest(); // the game over wrote it as the best already
    }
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
    if (SFXManager::instance) {
        SFXManager::instance->PlaySound(SoundEffect::Continued);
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

bool GameManager::PlanRemoval(PathMovement*& base, std::vector<SceneObject*>& taken) {
    // The list holds only segments in play, oldest first; the newest may be sliding.
    std::vector<PathMovement*>& listed = removalListed;
    listed.clear();
    taken.clear();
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
    std::vector<SceneObject*>& taken = removalTaken;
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

namespace zintor {

void GameManager::StartShareScore() {
    // One share at a time: a second press while the picture is being made would race it for the file.
    if (shareRunning) {
        return;
    }
    StartSequence(ShareScore());
}

Sequence GameManager::ShareScore() {
    shareRunning = true;
    captureDone = false;
    shareWrite.reset();
    if (FileSystem::Exists(screenshotPath)) {
        FileSystem::Delete(screenshotPath);
    }
    StartSequence(CaptureScreenshot());
    while (true) {
        // The writer renames the finished file into place: once it says so, the file there is this
        // share's picture. Whatever else is there (an old picture, a folder that would not go) is not.
        bool written = shareWrite && shareWrite->Succeeded() && FileSystem::IsRegularFile(screenshotPath);
        if (written) {
            OpenShareSheet();
            shareRunning = false;
            co_return;
        }
        bool failed = shareWrite ? shareWrite->IsDone() : captureDone;
        if (failed) {
            std::string reason = !shareWrite            ? "there is nothing to draw or keep it with"
                                 : shareWrite->Failed() ? shareWrite->Error()
                                                        : screenshotPath + " is not a file";
            GetEngine().GetLog().Warning("the share picture was not made: " + reason);
            ShowShareMessage(shareFailedText);
            Report(GetEngine(), GameEvents::ShareFailed{});
            shareRunning = false;
            co_return;
        }
        co_await WaitRealSeconds(GameRules::kSharePollInterval);
    }
}

Sequence GameManager::CaptureScreenshot() {
    // The camera is turned on at the end of the frame, where it draws once: on from here, it would also
    // draw the card in this frame's own rendering, for nothing.
    if (shareCanvas) {
        shareCanvas->SetActive(true);
    }
    if (ScoreManager* keeper = ScoreManager::instance.Get(); keeper && uiShareScreen) {
        uiShareScreen->UpdateText(std::to_string(keeper->score), std::to_string(keeper->goodPlacement),
                                  std::to_string(keeper->perfectPlacement));
    }
    if (!renderTexture) {
        rect = {0, 0, float(captureWidth), float(captureHeight)};
        renderTexture = std::make_shared<RenderTarget>(captureWidth, captureHeight);
        screenshot.reserve(size_t(captureWidth) * size_t(captureHeight) * 4);
    }
    co_await WaitEndOfFrame();
    if (Camera* camera = shareCamera.Get()) {
        camera->SetEnabled(true);
    }
    uint64_t readback = DrawCard();
    if (Camera* camera = shareCamera.Get()) {
        camera->SetEnabled(false);
    }
    if (shareCanvas) {
        shareCanvas->SetActive(false);
    }
    // The pixels come back while the game goes on; the main thread only collects them.
    RenderWorld* world = GetEngine().GetSystem<RenderWorld>();
    for (int frame = 0; readback != 0 && world && frame < kReadbackFrames; ++frame) {
        auto started = std::chrono::steady_clock::now();
        ReadbackState state = world->PollReadback(readback, screenshot);
        if (state == ReadbackState::Done) {
            WriteInBackground();
        }
        lastCaptureSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (state != ReadbackState::Pending) {
            break;
        }
        co_await WaitFrame();
    }
    captureDone = true;
}

void GameManager::OpenShareSheet() {
    ScoreManager* keeper = ScoreManager::instance.Get();
    ShareRequest request;
    request.text = shareText;
    if (size_t at = request.text.find("{0}"); at != std::string::npos) {
        request.text.replace(at, 3, std::to_string(keeper ? keeper->score : 0));
    }
    request.attachments.push_back({screenshotPath, GameNames::kShareImageMime});
    request.title = shareTitle;
    if (ShareSheet* sheet = GetEngine().GetService<ShareSheet>()) {
        sheet->Share(request);
    }
    Report(GetEngine(), GameEvents::Shared{});
}

uint64_t GameManager::DrawCard() {
    auto started = std::chrono::steady_clock::now();
    Camera* camera = shareCamera.Get();
    RenderWorld* world = GetEngine().GetSystem<RenderWorld>();
    uint64_t readback = 0;
    if (camera && world && !screenshotPath.empty()) {
        camera->SetTarget(renderTexture);
        camera->Render();
        readback = world->StartReadback(*renderTexture, rect);
        camera->SetTarget(nullptr);
    }
    lastCaptureSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return readback;
}

void GameManager::WriteInBackground() {
    // Encoded and written on the worker: the main thread hands over the pixels and goes on.
    shareWrite = std::make_unique<BackgroundTask>([path = std::filesystem::path(screenshotPath),
                                                   pixels = std::move(screenshot), width = captureWidth,
                                                   height = captureHeight](std::string& why) {
        std::optional<std::vector<uint8_t>> jpeg =
            JpegCodec::EncodeRgbaBottomUp(pixels, width, height, GameRules::kShareJpegQuality, &why);
        if (!jpeg) {
            return false;
        }
        std::string_view data(reinterpret_cast<const char*>(jpeg->data()), jpeg->size());
        return FileSystem::WriteFileAtomically(path, data, &why);
    });
    screenshot.clear();
}

void GameManager::ShowShareMessage(const std::string& text) {
    if (!shareMessage) {
        return;
    }
    shareMessage->SetText(text);
    shareMessage->GetObject().SetActive(true);
    StartSequence(HideShareMessage());
}

Sequence GameManager::HideShareMessage() {
    uint64_t serial = ++shareMessageSerial;
    co_await WaitRealSeconds(GameRules::kShareMessageSeconds);
    // A later message keeps the line up for its own time.
    if (serial == shareMessageSerial && shareMessage) {
        shareMessage->GetObject().SetActive(false);
    }
}

} // namespace zintor
