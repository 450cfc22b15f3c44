#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "rules/GameEvents.h"
#include "rules/SegmentKinds.h"

#include <memory>
#include <string>

namespace zintor {

class AnimationController;
class BallTracker;
class CameraFollow;
class ClearPath;
class Collider;
class Material;
class MeshRenderer;
class ParticleSpeed;
class PlacementFeedback;
class SceneObject;
class Text;

/// A track segment: sets itself up for the score tier when enabled, slides its tube between two end
/// points until the player taps, then judges the stop, chains the next segment and retires itself.
class PathMovement : public Component {
public:
    /// The judged texts' colours: PERFECT yellow, GOOD green (the end panel and the result card name
    /// them in the same colours).
    static constexpr Colour kPerfectColour{1, 1, 0, 1};
    static constexpr Colour kGoodColour{0, 1, 0, 1};

    Ref<CameraFollow> camFollow;
    Ref<SceneObject> tubeObj;
    Ref<MeshRenderer> tubeRender;
    Colour originalColour;
    Ref<SceneObject> spawnPoint;
    float speed = 0;
    float offset = 0;
    Ref<ClearPath> clearPath;
    std::shared_ptr<Material> sharedMat;
    bool canMove = true;
    bool destroyThis = false;
    bool canPlace = true;
    Ref<SceneObject> removePickupObj;
    Ref<PathMovement> prevTrack;
    Ref<BallTracker> ballTracker;
    Ref<ParticleSpeed> particleSpeed;
    Ref<SceneObject> leftPoint;
    Ref<SceneObject> rightPoint;
    Vector nextPos;
    Ref<AnimationController> anim;
    Ref<Text> pathText;
    /// The second line under the judged text: "x3" on the third PERFECT in a row, empty otherwise.
    Ref<Text> streakText;
    /// Answers the stop in sight and touch: flash and shake on a miss, sparks on a good stop.
    Ref<PlacementFeedback> feedback;
    /// What the ball meets of the tube. It stays out of the simulation while the tube slides: a moving
    /// lip would shove a ball that reached the joint too early back uphill, where it comes to rest; the
    /// ball falls past a tube that is not yet track, and a tap that places the tube makes it solid.
    Ref<Collider> tubeCollider;
    /// The kinds of segment this one chooses its successor from, and finds its own kind's row in.
    SegmentKindTable kinds = SegmentKinds::kShipped;

    /// The placement sequence: judge, pay, apply the pickup, wait for the camera, chain, retire.
    Sequence EndUse();
    /// Chooses and places the next segment after this one, without judging. A segment that is no longer
    /// in play (retired to the pool) builds nothing: the pool could hand this very copy back as its own
    /// successor.
    void SpawnTrack();

    /// The segment is in play and has stopped sliding (placed, or a piece that never slides).
    bool StandsPlaced() const;
    /// Counts the segment's activations: a remembered segment is the same piece of track only while
    /// this has not changed, since the pool hands retired copies out again elsewhere.
    unsigned Activation() const { return activation; }

    /// The next segment's tag from the two rolls and the run's state at this moment (empty for a table
    /// without a plain kind).
    static std::string NextKind(int tubeSelection, float chancePercentage, bool pickupSpawned, int score,
                                float timeScale, SegmentKindTable kinds = SegmentKinds::kShipped);

protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    Sequence FadeIn();
    void HandleTap();
    /// Moves the tube towards nextPos for seconds of scaled time and turns it at an end point.
    void Slide(float seconds);
    void ApplyTier();
    void ShowBurst();
    /// How a tube stopped at x is judged against the previous segment's spawn point at h.
    static GameEvents::Judgement Judge(float x, float h);
    /// A stop judged well shows its text and pays its points.
    void Pay(GameEvents::Judgement result, int streak);
    /// This segment's row in kinds, by its tag; null for a tag that is no kind's.
    const SegmentKindRow* Kind() const;
    /// Plays the pickup's part of a placement judged so.
    void ApplyPickup(GameEvents::Judgement result);
    void TakeRemovalPickup();
    void TintMissed();
    /// Keeps the PERFECT streak and plays the placement's effect: the streak's chime, GOOD's pluck or
    /// a miss's thud. Returns the streak, this placement included.
    int AnswerTap(GameEvents::Judgement result);
    /// The two draws that decide the next segment's kind.
    struct Roll {
        int tubeSelection;
        float chancePercentage;
    };
    Roll RollNextKind();
    std::string ChosenKind(Roll roll) const;
    void PlaceNext(const std::string& tag);

    unsigned activation = 0;
};

} // namespace zintor
