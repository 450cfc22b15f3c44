#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class ClearPath;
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
    int scoreIncrease = 1;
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

    bool endGame = false;
    float speed = 0;
    Ref<PathSpawnpoint> spawnPoint;
    Ref<PathMovement> pathMovement;
    // The segment the ball was in before it had left any: where a continue puts it back when the run
    // ended before the ball got out of its first segment.
    Ref<PathSpawnpoint> firstSpawnPoint;
    Ref<PathMovement> firstPathMovement;
    Ref<ClearPath> firstClearPath;
};

} // namespace zintor
