#include "run/BallTracker.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "presentation/CameraFollow.h"
#include "run/ClearPath.h"
#include "run/GameManager.h"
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
    Invoke(&BallTracker::AllowEnd, "AllowEnd", 1.0f);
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
    if (rb->Velocity().Length() <= 0.1f && !endGame && canEnd) {
        endGame = true;
        rb->SetKinematic(true);
        canEnd = false;
        EndRun("ballStuck");
    }
    // The z difference is signed on purpose: anywhere behind the newest segment counts as close.
    bool close = trackZ && GetTransform().Position().z - trackZ->GetTransform().Position().z <= 3 &&
                 std::fabs(speed) >= 0.5f;
    rb->SetDrag(close ? 0.5f : 0.075f);
}

void BallTracker::EndRun(const char* endType) {
    if (GameManager* run = GameManager::instance.Get()) {
        run->GameOver(endType);
        run->setTimescale = 0;
    }
}

void BallTracker::OnTriggerEnter(Collider& other) {
    if (other.GetObject().CompareTag("DetectionTrigger") && !firstVolume) {
        firstVolume = &other.GetObject(); // only remembered, for a continue before any segment is passed
    }
    if (other.GetObject().CompareTag("EndTrigger") && rb) {
        rb->SetKinematic(true);
        canEnd = false;
        EndRun("fellOff");
    }
}

void BallTracker::OnTriggerExit(Collider& other) {
    SceneObject& volume = other.GetObject();
    if (volume.CompareTag("ScoreTrigger") && ScoreManager::instance) {
        ScoreManager::instance->UpdateScore(scoreIncrease, 0, 0);
        Trace(GetEngine(), "scoreVolumeLeft", [&] {
            return nlohmann::json({{"score", ScoreManager::instance->score}});
        });
    }
    if (volume.CompareTag("DetectionTrigger")) {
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
    Invoke(&BallTracker::SpawnPath, "SpawnPath", 1.0f);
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
