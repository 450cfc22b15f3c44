#pragma once

#include "platform/render/MeshData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zintor::test {

/// Volume enclosed by a closed mesh, by the divergence theorem: positive only when every triangle is
/// wound counter-clockwise seen from outside.
inline double SignedVolume(const MeshData& mesh) {
    double volume = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vector a = mesh.positions[mesh.indices[i]];
        Vector b = mesh.positions[mesh.indices[i + 1]];
        Vector c = mesh.positions[mesh.indices[i + 2]];
        volume += double(Dot(a, Cross(b, c))) / 6.0;
    }
    return volume;
}

/// Every attribute array matches the positions, indices are in range, normals have unit length and agree
/// with the winding of every triangle they belong to, and texture coordinates lie in 0..1.
inline void ExpectWellFormed(const MeshData& mesh) {
    ASSERT_FALSE(mesh.positions.empty());
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (uint32_t index : mesh.indices) {
        ASSERT_LT(index, mesh.positions.size());
    }
    for (size_t i = 0; i < mesh.normals.size(); ++i) {
        ASSERT_NEAR(mesh.normals[i].Length(), 1.0f, 1e-4f) << "vertex " << i;
        Vector2 uv = mesh.uvs[i];
        ASSERT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << "vertex " << i;
    }
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        Vector face = Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        ASSERT_GT(face.Length(), 0.0f) << "degenerate triangle " << i / 3;
        for (uint32_t v : {a, b, c}) {
            ASSERT_GT(Dot(face, mesh.normals[v]), 0.0f)
                << "triangle " << i / 3 << " is wound against vertex " << v;
        }
    }
}

} // namespace zintor::test
