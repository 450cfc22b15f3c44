#include "run/BallTracker.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "presentation/CameraFollow.h"
#include "run/ClearPath.h"
#include "run/GameManager.h"
#include "run/GameNames.h"
#include "run/GameRules.h"
#include "run/PathMovement.h"
#include "run/PathSpawnpoint.h"
#include "run/RunTrace.h"
#include "run/ScoreManager.h"

#include <cmath>

namespace zintor {

void BallTracker::OnFirstFrame() {
    rb = GetObject().GetComponent<RigidBody>();
    if (rb) {
        rb->SetKinematic(true);
    }
}

void BallTracker::DropBall() {
    if (!rb) {
        return;
    }
    rb->SetKinematic(false);
    if (startText) {
        startText->SetActive(true);
    }
    Invoke(&BallTracker::AllowEnd, "AllowEnd", GameRules::kAllowEndDelay);
    Trace(GetEngine(), "ballDropped");
}

void BallTracker::AllowEnd() {
    canEnd = true;
}

void BallTracker::OnPhysicsStep() {
    if (rb) {
        speed = rb->Velocity().Length();
    }
}

void BallTracker::OnFrame() {
    if (!rb) {
        return;
    }
    if (rb->Velocity().Length() <= GameRules::kRestSpeed && !endGame && canEnd) {
        endGame = true;
        rb->SetKinematic(true);
        canEnd = false;
        EndRun(GameNames::kBallStuck);
    }
    // The z difference is signed on purpose: anywhere behind the newest segment counts as close.
    bool close = trackZ &&
                 GetTransform().Position().z - trackZ->GetTransform().Position().z <=
                     GameRules::kNearSegmentDistance &&
                 std::fabs(speed) >= GameRules::kNearSegmentSpeed;
    rb->SetDrag(close ? GameRules::kNearSegmentDrag : GameRules::kRollingDrag);
}

void BallTracker::EndRun(const char* endType) {
    if (GameManager* run = GameManager::instance.Get()) {
        run->GameOver(endType);
        run->setTimescale = 0;
    }
}

void BallTracker::OnTriggerEnter(Collider& other) {
    if (other.GetObject().CompareTag(GameNames::kDetectionTrigger) && !firstVolume) {
        firstVolume = &other.GetObject(); // only remembered, for a continue before any segment is passed
    }
    if (other.GetObject().CompareTag(GameNames::kEndTrigger) && rb) {
        rb->SetKinematic(true);
        canEnd = false;
        EndRun(GameNames::kFellOff);
    }
}

void BallTracker::OnTriggerExit(Collider& other) {
    SceneObject& volume = other.GetObject();
    if (volume.CompareTag(GameNames::kScoreTrigger) && ScoreManager::instance) {
        ScoreManager::instance->UpdateScore(scoreIncrease, 0, 0);
        Trace(GetEngine(), "scoreVolumeLeft", [&] {
            return nlohmann::json({{"score", ScoreManager::instance->score}});
        });
    }
    if (volume.CompareTag(GameNames::kDetectionTrigger)) {
        NotePassed(volume);
    }
}

void BallTracker::NotePassed(SceneObject& volume) {
    spawnPoint = volume.GetComponentInParent<PathSpawnpoint>();
    if (ClearPath* clear = volume.GetComponentInParent<ClearPath>()) {
        clear->SetEnabled(false);
    }
    pathMovement = volume.GetComponentInParent<PathMovement>();
}

void BallTracker::PositionBall() {
    // A ball that fell before it rolled out of any segment goes back to the one it started in; without
    // that, no segment would ever come after the continue and the run would stand still.
    if (!pathMovement && firstVolume) {
        NotePassed(*firstVolume);
    }
    if (spawnPoint && spawnPoint->spawnPoint) {
        GetTransform().SetPosition(spawnPoint->spawnPoint->GetTransform().Position());
    }
    endGame = false;
    if (CameraFollow* follow = CameraFollow::OnMainCamera(GetEngine()); follow && pathMovement) {
        follow->xObj = &pathMovement->GetObject();
    }
    Invoke(&BallTracker::SpawnPath, "SpawnPath", GameRules::kSpawnAfterContinueDelay);
}

void BallTracker::SpawnPath() {
    if (GameManager::instance) {
        GameManager::instance->clearPath = false;
    }
    if (pathMovement) {
        pathMovement->SpawnTrack();
    }
}

} // namespace zintor
