#pragma once

#include "platform/core/Vector.h"

#include <cstdint>
#include <vector>

namespace zintor {

/// Triangle geometry shared by rendering and collision: one position, normal and texture coordinate per
/// vertex, three indices per triangle, counter-clockwise when seen from the front.
struct MeshData {
    std::vector<Vector> positions;
    std::vector<Vector> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    /// How much of the material's emission each vertex gives off whatever the angle it is seen at, 0 (only
    /// the grazing-angle glow) to about 2 (a neon edge). Empty: 0 everywhere. Collision ignores it.
    std::vector<float> glow;

    size_t TriangleCount() const { return indices.size() / 3; }
};

} // namespace zintor
