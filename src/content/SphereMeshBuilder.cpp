/*
 * Generates a latitude-longitude sphere in two passes: the first appends a grid of vertices row by
 * row, the second joins them by index, so both must agree on the grid's layout.
 */
#include "content/SphereMeshBuilder.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zintor {

namespace {

void AddVertices(MeshData& mesh, float radius, int rings, int segments) {
    constexpr float pi = std::numbers::pi_v<float>;
    for (int i = 0; i <= rings; ++i) {
        float v = float(i) / float(rings);
        float polar = pi * v;
        // The extra column repeats the first one's positions with u = 1, so the last quad's
        // texture does not run backwards to u = 0.
        for (int j = 0; j <= segments; ++j) {
            float u = float(j) / float(segments);
            float azimuth = 2.0f * pi * u;
            Vector normal{std::sin(polar) * std::sin(azimuth), std::cos(polar),
                          std::sin(polar) * std::cos(azimuth)};
            mesh.positions.push_back(normal * radius);
            mesh.normals.push_back(normal);
            mesh.uvs.push_back({u, v});
        }
    }
}

void AddTriangles(MeshData& mesh, int rings, int segments) {
    // Each row holds segments + 1 vertices: with 32 segments, index(1, 0) is 33. This assumes the
    // mesh held no vertices beforehand.
    auto index = [&](int i, int j) { return uint32_t(i * (segments + 1) + j); };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            uint32_t a = index(i, j), b = index(i, j + 1), c = index(i + 1, j), d = index(i + 1, j + 1);
            // At the poles one side of the quad has shrunk to a point: only one triangle is left.
            if (i != 0) {
                mesh.indices.insert(mesh.indices.end(), {a, c, b});
            }
            if (i != rings - 1) {
                mesh.indices.insert(mesh.indices.end(), {b, c, d});
            }
        }
    }
}

} // namespace

MeshData SphereMeshBuilder::Build(float radius, int rings, int segments) {
    // Written as a negation so that a NaN radius is rejected too; with a single ring, both pole
    // tests would skip every triangle.
    if (!(radius > 0) || rings < 2 || segments < 3) {
        throw std::invalid_argument("SphereMeshBuilder: needs radius > 0, rings >= 2 and segments >= 3");
    }
    MeshData mesh;
    AddVertices(mesh, radius, rings, segments);
    AddTriangles(mesh, rings, segments);
    return mesh;
}

} // namespace zintor
