#include "run/BallTracker.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "presentation/CameraFollow.h"
#include "presentation/CameraShake.h"
#include "presentation/SFXManager.h"
#include "rules/GameEvents.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "run/ClearPath.h"
#include "run/GameManager.h"
#include "run/PathMovement.h"
#include "run/PathSpawnpoint.h"
#include "run/ScoreManager.h"

#include <cmath>

namespace zintor {

namespace {
// Enough to step back past a passed segment that has since been retired.
constexpr size_t kPassagesKept = 4;
} // namespace

void BallTracker::OnFirstFrame() {
    // Each list holds one more for a moment before its oldest goes: room now, none taken in play.
    passed.reserve(kPassagesKept + 1);
    inside.reserve(kPassagesKept + 1);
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
    // Heard and felt: the run is now under way whether the player looks at the ball or not.
    if (SFXManager* sfx = SFXManager::instance.Get()) {
        sfx->PlaySound(SoundEffect::BallDropped);
    }
    CameraShake::ShakeMainCamera(GetEngine(), dropShake);
    Report(GetEngine(), GameEvents::BallDropped{});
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

bool BallTracker::Passage::Stands() const {
    return volume && segment && segment->Activation() == activation && segment->StandsPlaced();
}

BallTracker::Passage BallTracker::PassageOf(SceneObject& volume) {
    Passage passage;
    passage.volume = &volume;
    if (PathMovement* segment = volume.GetComponentInParent<PathMovement>()) {
        passage.segment = segment;
        passage.activation = segment->Activation();
    }
    return passage;
}

void BallTracker::OnTriggerEnter(Collider& other) {
    SceneObject& volume = other.GetObject();
    if (volume.CompareTag(GameNames::kDetectionTrigger)) {
        Passage passage = PassageOf(volume);
        if (!firstVolume.volume && passage.Stands()) {
            firstVolume = passage; // only remembered, for a continue before any segment is passed
        }
        inside.push_back(passage);
        // A volume retired with the ball inside reports no exit; such entries age out here.
        if (inside.size() > kPassagesKept) {
            inside.erase(inside.begin());
        }
    }
    if (volume.CompareTag(GameNames::kEndTrigger) && rb) {
        rb->SetKinematic(true);
        canEnd = false;
        EndRun(GameNames::kFellOff);
    }
}

void BallTracker::OnTriggerExit(Collider& other) {
    SceneObject& volume = other.GetObject();
    if (volume.CompareTag(GameNames::kScoreTrigger) && ScoreManager::instance) {
        ScoreManager::instance->UpdateScore(scoreIncrease, 0, 0);
        Report(GetEngine(), GameEvents::ScoreVolumeLeft{ScoreManager::instance->score});
    }
    if (volume.CompareTag(GameNames::kDetectionTrigger)) {
        std::erase_if(inside, [&](const Passage& p) { return p.volume.Get() == &volume; });
        // While a continue clears the track the ball has only been put back: leaving the volume it
        // stopped in is not rolling through that segment, which must hide with the rest ahead of it.
        if (!GameManager::instance || !GameManager::instance->clearPath) {
            NotePassed(volume);
        }
    }
}

void BallTracker::NotePassed(SceneObject& volume) {
    Passage passage = PassageOf(volume);
    // A tube still sliding that swept over the ball is not track the ball has rolled through.
    if (!passage.Stands()) {
        return;
    }
    spawnPoint = volume.GetComponentInParent<PathSpawnpoint>();
    if (ClearPath* clear = volume.GetComponentInParent<ClearPath>()) {
        clear->SetEnabled(false);
    }
    pathMovement = passage.segment;
    passed.push_back(passage);
    if (passed.size() > kPassagesKept) {
        passed.erase(passed.begin());
    }
}

BallTracker::Passage BallTracker::ContinueTarget() const {
    for (auto it = passed.rbegin(); it != passed.rend(); ++it) {
        if (it->Stands()) {
            return *it;
        }
    }
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
        if (it->Stands()) {
            return *it;
        }
    }
    if (firstVolume.Stands()) {
        return firstVolume;
    }
    // Everything the ball met has been retired: build on the newest segment still standing.
    if (const GameManager* run = GameManager::instance.Get()) {
        for (auto it = run->trackList.rbegin(); it != run->trackList.rend(); ++it) {
            PathMovement* segment = *it ? (*it)->GetComponent<PathMovement>() : nullptr;
            if (segment && segment->StandsPlaced()) {
                Passage passage;
                passage.volume = &segment->GetObject();
                passage.segment = segment;
                passage.activation = segment->Activation();
                return passage;
            }
        }
    }
    return {};
}

void BallTracker::TakeAsContinueTarget(const Passage& target) {
    continueTarget = target;
    if (!target.Stands()) {
        return;
    }
    // The segment the ball goes back to stays when the continue clears the track ahead of it.
    if (ClearPath* clear = target.volume->GetComponentInParent<ClearPath>()) {
        clear->SetEnabled(false);
    }
    spawnPoint = target.volume->GetComponentInParent<PathSpawnpoint>();
    pathMovement = target.segment;
}

void BallTracker::PositionBall() {
    // The last segment passed may have gone (retired behind the camera) or never have been placed; a
    // ball that fell before it rolled out of any segment goes back to the one it is in or started in.
    TakeAsContinueTarget(ContinueTarget());
    if (continueTarget.Stands() && spawnPoint && spawnPoint->spawnPoint) {
        GetTransform().SetPosition(spawnPoint->spawnPoint->GetTransform().Position());
    }
    endGame = false;
    if (CameraFollow* follow = CameraFollow::OnMainCamera(GetEngine()); follow && continueTarget.Stands()) {
        follow->xObj = &continueTarget.segment->GetObject();
    }
    Invoke(&BallTracker::SpawnPath, "SpawnPath", GameRules::kSpawnAfterContinueDelay);
}

void BallTracker::SpawnPath() {
    if (GameManager::instance) {
        GameManager::instance->clearPath = false;
    }
    if (!continueTarget.Stands()) {
        TakeAsContinueTarget(ContinueTarget());
    }
    if (continueTarget.Stands()) {
        continueTarget.segment->SpawnTrack();
    }
}

} // namespace zintor
