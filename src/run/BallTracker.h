#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "rules/GameRules.h"

#include <vector>

namespace zintor {

class PathMovement;
class PathSpawnpoint;
class RigidBody;
class SceneObject;

/// The ball: held still until the first placement, then rolled by physics. Sets its drag, scores as it
/// leaves score volumes, remembers the last segment it passed, ends the run when it falls off or comes
/// to rest, and is put back on that segment for a continue.
///
/// Only a placed segment counts as passed: a sliding tube that sweeps over the ball is not part of the
/// track yet. A remembered segment counts only while it is still that same piece of track (in play and
/// not handed out again by the pool).
class BallTracker : public Component {
public:
    Ref<RigidBody> rb;
    bool canEnd = false;
    /// The most recently enabled segment (its transform is what counts; a destroyed one is absent).
    Ref<SceneObject> trackZ;
    int scoreIncrease = GameRules::kScoreVolumePoints;
    Ref<SceneObject> startText;
    /// How hard the view bumps as the ball is let go (a share of a miss's shake).
    float dropShake = 0.45f;

    void DropBall();
    /// The continue: the ball goes back to the last placed segment it passed that is still in play, and
    /// a new segment is brought in after that one a second later.
    void PositionBall();

protected:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    /// A segment's detection volume as the ball met it.
    struct Passage {
        Ref<SceneObject> volume;
        Ref<PathMovement> segment;
        unsigned activation = 0;
        /// Still the same placed piece of track, in play.
        bool Stands() const;
    };
    static Passage PassageOf(SceneObject& volume);
    /// Where a continue puts the ball: the newest passed segment that still stands, else the one the ball
    /// is in, else the start piece, else the newest placed segment of the run controller's list.
    Passage ContinueTarget() const;
    void TakeAsContinueTarget(const Passage& target);

    void SpawnPath();
    void AllowEnd();
    void EndRun(const char* endType);
    /// The ball has rolled out of this detection volume's segment.
    void NotePassed(SceneObject& volume);

    bool endGame = false;
    float speed = 0;
    Ref<PathSpawnpoint> spawnPoint;
    Ref<PathMovement> pathMovement;
    /// The continue target that SpawnPath builds on.
    Passage continueTarget;
    /// The last few segments passed, oldest first.
    std::vector<Passage> passed;
    /// The detection volumes the ball is inside, in the order it entered them.
    std::vector<Passage> inside;
    /// The first detection volume the ball entered: the start piece.
    Passage firstVolume;
};

} // namespace zintor
