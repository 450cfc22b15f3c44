#pragma once

#include "platform/render/Bounds.h"
#include "platform/render/MeshData.h"

#include <cstdint>

namespace zintor {

/// Triangle geometry that renderers draw, made from MeshData (the same data physics builds colliders
/// from). Held by std::shared_ptr so many renderers can draw one mesh; the GL backend uploads it the first
/// time it is drawn and again after SetData.
class Mesh {
public:
    /// Throws std::invalid_argument when an index is out of range, the index count is not a multiple of
    /// 3, or normals / uvs / glow weights are given for some vertices but not all. Missing normals are
    /// computed (smooth, area-weighted); missing uvs and glow weights are zero.
    explicit Mesh(MeshData data);

    const MeshData& Data() const { return data; }
    /// The box around every vertex, in the mesh's own units.
    const Bounds& LocalBounds() const { return bounds; }
    /// Replaces the geometry, with the checks of the constructor.
    void SetData(MeshData newData);
    /// Counts SetData calls; the backend uploads again when it changes.
    uint32_t Version() const { return version; }

private:
    static void Prepare(MeshData& data);

    MeshData data;
    Bounds bounds;
    uint32_t version = 0;
};

} // namespace zintor
