#pragma once

#include "platform/core/Vector.h"
#include "platform/render/MeshData.h"
#include "rules/SegmentKinds.h"

#include <string_view>

namespace zintor {

/// Builds the tube of a segment kind: a mesh for drawing and a lighter one for collision, in the tube's own
/// units (100 x world size; see TrackGeometry). The ball's surface in every plane z = const is the same ring
/// sector (inner radius, wall thickness, open top), centred on the shape's centreline and widened into the
/// entry mouth. The drawn pipe's outside keeps the mouth's width all along, so a joint shows one unbroken
/// pipe: its wall is thicker than the ball's and closes over the top in a flat strip with the neon line
/// along its outer edge. The drawn mesh is a closed solid (inner and outer walls, the two tops, the two
/// end faces), counter-clockwise seen from outside, with separate vertices per face so that rims and ends
/// keep hard edges. u runs round the arc (0..1), v along the tube (0 at the entry, 1 at the exit).
class TubeMeshBuilder {
public:
    /// The tube shape of the shipped segment kind with this tag (its row's); throws
    /// std::invalid_argument for any other tag.
    static TubeShape ShapeOfKind(std::string_view tag);
    /// The centre of the section at fraction t of the way along (0 entry, 1 exit), in tube units.
    static Vector Centreline(TubeShape shape, float t);
    /// The drawn tube; it holds the collision tube's whole surface, so the ball is never seen outside it.
    static MeshData Build(TubeShape shape);
    /// The tube as the ball collides with it: the inner wall (entry mouth included), the rims and the
    /// end faces that stop a ball placed off the mouth, on the same surface as the drawn tube but cut
    /// into fewer sections and arc divisions, without the outer wall (the ball meets the inner wall's
    /// back from outside); smooth normals.
    static MeshData BuildCollision(TubeShape shape);
    /// The centre marker of a slide: a dashed line of flat dashes facing up, along the shape's centreline
    /// a little above the tube's floor, from entry to exit, glowing like a neon edge.
    static MeshData BuildCentreMarker(TubeShape shape);
};

} // namespace zintor
