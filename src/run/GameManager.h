#pragma once

#include "platform/core/BackgroundTask.h"
#include "platform/core/Component.h"
#include "platform/core/Rectangle.h"
#include "platform/core/Ref.h"
#include "rules/GameRules.h"
#include "settings/HandFollower.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zintor {

class AnimationController;
class BallTracker;
class Button;
class Camera;
class CameraFollow;
class RenderTarget;
class UI_ShareScreen;
class Image;
class PathMovement;
class SceneObject;
class Text;

/// The game scene's run controller: eases the time scale towards setTimescale, ends the run and shows
/// the end panel, takes the run's single continue, and carries the slow-down and track-removal pickups.
class GameManager : public Component, public HandFollower {
public:
    static inline Ref<GameManager> instance;

    Ref<AnimationController> gameOverAnim;
    Ref<SceneObject> slowdownTimer;
    Ref<Text> gameOverText;
    Ref<Text> endScoreText;
    Ref<Text> endGoodText;
    Ref<Text> endPerfectText;
    Ref<SceneObject> scoreText;
    Ref<SceneObject> highScoreText;
    Ref<Button> retryTokenButton;
    Ref<Button> removeTrackLButton;
    Ref<AnimationController> removeButtonLAnim;
    Ref<Button> removeTrackRButton;
    Ref<AnimationController> removeButtonRAnim;
    bool pickupSpawned = false;
    float setTimescale = 1;
    bool clearPath = false;
    std::vector<Ref<SceneObject>> trackList;
    std::string fellOffPath = "You fell off the track!";
    std::string gotStuck = "The ball got stuck!";
    Ref<Camera> shareCamera;
    Ref<SceneObject> shareCanvas;
    Ref<UI_ShareScreen> uiShareScreen;
    /// A short line on the end panel that says a share could not be made; hidden otherwise.
    Ref<Text> shareMessage;
    std::string shareFailedText = "The picture could not be saved";
    /// The share's text, {0} standing for the score, and its title; the scene gives them in the chosen
    /// language.
    std::string shareText = "I just scored {0} in #zintor";
    std::string shareTitle = "Where would you like to share to?";
    bool continueUsed = false;

    void GameOver(const std::string& endType);
    void TriggerEndCanvas();
    void HandlePhase2();
    void UpdateRemovalButtonPosition();
    /// The hand changed: the removal button moves to its side.
    void FollowHand() override { UpdateRemovalButtonPosition(); }
    /// Slows the game for duration seconds; while a slow-down runs, a second one extends it instead (the
    /// time still to run grows by duration and the timer shows full again).
    void StartSlowdown(float duration);
    void HandleTrackList(SceneObject* newTrack);
    /// A segment was retired: it leaves the track list, which holds only segments in play.
    void HandleTrackRetired(SceneObject* track);
    /// true: offers the removal. false: uses it, if it is on offer and the run is not over. The removal
    /// takes the segments ahead of the one holding the ball (the sliding one and any placed that the ball
    /// has not reached) and slides a fresh one in after the ball's; with nothing ahead of the ball to
    /// take, the offer stays.
    void HandleTrackRemoval(bool enabled);
    /// Captures the result card, writes it as a JPEG and opens the share sheet once the file is there.
    /// Ignored while an earlier share has not finished.
    void StartShareScore();

    bool GameEnded() const { return gameEnded; }
    const std::string& ScreenshotPath() const { return screenshotPath; }
    bool ShareRunning() const { return shareRunning; }
    /// Main-thread time of the latest capture (drawing the card, starting and collecting the read-back,
    /// handing the pixels to the writer), seconds.
    double LastCaptureSeconds() const { return lastCaptureSeconds; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

private:
    Sequence Slowdown(float duration);
    Sequence ShareScore();
    Sequence CaptureScreenshot();
    uint64_t DrawCard();
    void WriteInBackground();
    /// How long the capture waits for the card's pixels before it gives up, frames.
    static constexpr int kReadbackFrames = 240;
    void OpenShareSheet();
    void ShowShareMessage(const std::string& text);
    Sequence HideShareMessage();
    void ShowBurstAt(SceneObject& where);
    /// Shows or hides the removal button of the hand mode.
    void SendRemovalButton(bool enable);
    /// The ball has rolled onto this segment or past its start.
    bool BallHasReached(const PathMovement& segment) const;
    /// Where the removal builds and which list entries it takes away (taken is cleared first); false when
    /// it has nothing to take.
    bool PlanRemoval(PathMovement*& base, std::vector<SceneObject*>& taken);
    // The removal's lists, kept so that a removal in play allocates nothing.
    std::vector<PathMovement*> removalListed;
    std::vector<SceneObject*> removalTaken;
    void UseTrackRemoval();

    Ref<Image> slowdownTimerImage;
    float slowdownTime = 0;
    float slowdownTimeDivide = 0;
    bool slowdownRunning = false;
    bool gameEnded = false;
    Ref<BallTracker> ballTracker;
    Ref<CameraFollow> cameraFollow;

    int captureWidth = GameRules::kCaptureWidth;
    int captureHeight = GameRules::kCaptureHeight;
    std::string screenshotPath;
    Rectangle rect;
    std::shared_ptr<RenderTarget> renderTexture;
    std::vector<uint8_t> screenshot;
    /// The background write of the latest share; waited for when the run controller goes.
    std::unique_ptr<BackgroundTask> shareWrite;
    bool shareRunning = false;
    bool captureDone = false;
    double lastCaptureSeconds = 0;
    uint64_t shareMessageSerial = 0;
};

} // namespace zintor
