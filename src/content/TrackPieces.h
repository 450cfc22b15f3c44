#pragma once

#include "content/TubeMeshBuilder.h"

#include "rules/SegmentKinds.h"

#include <cstddef>
#include <vector>

namespace zintor {

class Engine;
class SceneObject;
struct GameContent;
struct Template;

/// The track pieces of the game as templates: a segment of each kind of the table (the shipped game's
/// "P_Tube_01" to "P_Tube_05") and the removal burst "P_TrackRemovalParticle_01". A segment is built as
///   root (tag = kind; PathMovement, ClearPath, PathSpawnpoint, AnimationController)
///     Tube (mesh, collider, RemoveTube; native scale 0.01): SpawnPoint, BallSpawn, the detection and
///       score volumes, and the pickup of its kind
///     LeftPoint, RightPoint (the slide's end points), EndVolume (under the track), the judged label.
struct TrackPieces {
    /// The kinds, and each kind's template (in the order of the kinds).
    SegmentKindTable kinds = SegmentKinds::kShipped;
    std::vector<const Template*> segments;
    const Template* removalBurst = nullptr;
    /// Sparks at the joint of a well placed segment.
    const Template* placementSparks = nullptr;

    static TrackPieces Register(Engine& engine, const GameContent& content,
                                SegmentKindTable kinds = SegmentKinds::kShipped);
    /// Builds one segment of the kind in row kind of kinds now (the scene's own start piece and first
    /// sliding segment), with a tube of its kind's shape or, when given, of this one (the start piece's
    /// chute).
    static SceneObject* BuildSegment(Engine& engine, const GameContent& content, SegmentKindTable kinds,
                                     size_t kind);
    static SceneObject* BuildSegment(Engine& engine, const GameContent& content, SegmentKindTable kinds,
                                     size_t kind, TubeShape shape);
};

} // namespace zintor
