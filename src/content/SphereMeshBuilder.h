#pragma once

#include "platform/render/MeshData.h"

namespace zintor {

/// Builds a sphere about the origin (the ball): rings of latitude from the north pole (+y) to the south
/// pole, counter-clockwise seen from outside, normals pointing out. u goes once round the equator (0..1,
/// with a seam of doubled vertices at u = 0 / 1), v from the north pole (0) to the south pole (1).
class SphereMeshBuilder {
public:
    /// Throws std::invalid_argument unless radius > 0, rings >= 2 and segments >= 3.
    static MeshData Build(float radius, int rings = 16, int segments = 32);
};

} // namespace zintor
