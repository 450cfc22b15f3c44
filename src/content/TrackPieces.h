#pragma once

#include "content/TubeMeshBuilder.h"

#include <array>
#include <string>

namespace zintor {

class Engine;
class SceneObject;
struct GameContent;
struct Template;

/// The track pieces of the game as templates: the five segment kinds "P_Tube_01" to "P_Tube_05" and the
/// removal burst "P_TrackRemovalParticle_01". A segment is built as
///   root (tag = kind; PathMovement, ClearPath, PathSpawnpoint, AnimationController)
///     Tube (mesh, collider, RemoveTube; native scale 0.01): SpawnPoint, BallSpawn, the detection and
///       score volumes, and the pickup of its kind
///     LeftPoint, RightPoint (the slide's end points), EndVolume (under the track), the judged label.
struct TrackPieces {
    std::array<const Template*, 5> segments{};
    const Template* removalBurst = nullptr;
    /// Sparks at the joint of a well placed segment.
    const Template* placementSparks = nullptr;

    static TrackPieces Register(Engine& engine, const GameContent& content);
    /// Builds one segment of a kind now (the scene's own start piece and first sliding segment).
    static SceneObject* BuildSegment(Engine& engine, const GameContent& content, int kind);
    /// The same with a tube of the given shape (the start piece's chute) in place of its kind's.
    static SceneObject* BuildSegment(Engine& engine, const GameContent& content, int kind, TubeShape shape);
};

} // namespace zintor
