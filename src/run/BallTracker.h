#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "run/GameRules.h"

namespace zintor {

class PathMovement;
class PathSpawnpoint;
class RigidBody;
class SceneObject;

/// The ball: held still until the first placement, then rolled by physics. Sets its drag, scores as it
/// leaves score volumes, remembers the last segment it passed, ends the run when it falls off or comes
/// to rest, and is put back on that segment for a continue.
class BallTracker : public Component {
public:
    Ref<RigidBody> rb;
    bool canEnd = false;
    /// The most recently enabled segment (its transform is what counts; a destroyed one is absent).
    Ref<SceneObject> trackZ;
    int scoreIncrease = GameRules::kScoreVolumePoints;
    Ref<SceneObject> startText;

    void DropBall();
    void PositionBall();

protected:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void SpawnPath();
    void AllowEnd();
    void EndRun(const char* endType);
    /// The ball has rolled out of this detection volume's segment.
    void NotePassed(SceneObject& volume);

    bool endGame = false;
    float speed = 0;
    Ref<PathSpawnpoint> spawnPoint;
    Ref<PathMovement> pathMovement;
    /// The first detection volume the ball entered.
    Ref<SceneObject> firstVolume;
};

} // namespace zintor
