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
    void StartSlowdown(float duration);
    void HandleTrackList(SceneObject* newTrack);
    void HandleTrackRemoval(bool enabled);

    bool GameEnded() const { return gameEnded; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;

private:
    Sequence Slowdown(float duration);
    void ShowBurstAt(SceneObject& where);

    Ref<Image> slowdownTimerImage;
    float slowdownTime = 0;
    float slowdownTimeDivide = 0;
    bool gameEnded = false;
    Ref<BallTracker> ballTracker;
    Ref<CameraFollow> cameraFollow;
};

} // namespace zintor
