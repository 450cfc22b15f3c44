#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace zintor {

class AnimationController;
class BallTracker;
class Button;
class CameraFollow;
class Image;
class PathMovement;
class SceneObject;
class Text;

/// The game scene's run controller: eases the time scale towards setTimescale, ends the run and shows
/// the end panel, takes the run's single continue, and carries the slow-down and track-removal pickups.
class GameManager : public Component {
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
    bool continueUsed = false;

    void GameOver(const std::string& endType);
    void TriggerEndCanvas();
    void HandlePhase2();
    void UpdateRemovalButtonPosition();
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

    bool GameEnded() const { return gameEnded; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;

private:
    Sequence Slowdown(float duration);
    void ShowBurstAt(SceneObject& where);
    /// Shows or hides the removal button of the hand mode.
    void SendRemovalButton(bool enable);
    /// The ball has rolled onto this segment or past its start.
    bool BallHasReached(const PathMovement& segment) const;
    /// Where the removal builds and which list entries it takes away; false when it has nothing to take.
    bool PlanRemoval(PathMovement*& base, std::vector<SceneObject*>& taken) const;
    void UseTrackRemoval();

    Ref<Image> slowdownTimerImage;
    float slowdownTime = 0;
    float slowdownTimeDivide = 0;
    bool slowdownRunning = false;
    bool gameEnded = false;
    Ref<BallTracker> ballTracker;
    Ref<CameraFollow> cameraFollow;
};

} // namespace zintor
