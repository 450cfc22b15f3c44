/*
 * Builds two flat-shaded meshes as plain triangle lists. Each public function checks its sizes,
 * then fills an empty MeshData through AddFace, which settles the winding, so callers may go round
 * a face in either direction. Triangles share no vertices, so each keeps its own normal.
 */
#include "content/PickupMeshBuilder.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zintor {

namespace {

/// One flat triangle, wound to face away from the origin (both shapes are star-shaped about it).
void AddFace(MeshData& mesh, Vector a, Vector b, Vector c) {
    Vector normal = Cross(b - a, c - a);
    // The sum of the corners is three times the triangle's centre, so a negative dot product means
    // the normal points towards the origin. Swapping b and c reverses the winding, and the normal
    // is negated to match.
    if (Dot(normal, a + b + c) < 0) {
        std::swap(b, c);
        normal = normal * -1.0f;
    }
    normal = normal.Normalized();
    auto first = uint32_t(mesh.positions.size());
    for (Vector p : {a, b, c}) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
    }
    mesh.uvs.insert(mesh.uvs.end(), {{0, 0}, {1, 0}, {0.5f, 1}});
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
}

// The corners must run round the outline: the cut goes from a to c, and a crossed order would make
// the halves overlap.
void AddQuad(MeshData& mesh, Vector a, Vector b, Vector c, Vector d) {
    AddFace(mesh, a, b, c);
    AddFace(mesh, a, c, d);
}

void AddBox(MeshData& mesh, Vector half) {
    // Bits 0, 1 and 2 of i choose the positive side of x, y and z: corner 5 (binary 101) is at +x,
    // -y, +z.
    auto corner = [&](int i) {
        return Vector{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
    };
    // Each face by the corners of one side of one axis, in order round it.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        AddQuad(mesh, corner(f[0]), corner(f[1]), corner(f[2]), corner(f[3]));
    }
}

} // namespace

MeshData PickupMeshBuilder::Hourglass(float halfHeight, float radius, float waistRadius, int sides) {
    // The negated comparisons reject NaN as well.
    if (!(halfHeight > 0) || !(waistRadius > 0) || !(waistRadius < radius) || sides < 3) {
        throw std::invalid_argument(
            "PickupMeshBuilder::Hourglass: needs halfHeight > 0, 0 < waistRadius < radius and sides >= 3");
    }
    constexpr float pi = std::numbers::pi_v<float>;
    MeshData mesh;
    auto ring = [&](int i, float r, float y) {
        // The wrap ends the last side on exactly the vertices the first began with, so rounding
        // leaves no gap at the seam.
        float angle = 2 * pi * float(i % sides) / float(sides);
        return Vector{r * std::cos(angle), y, r * std::sin(angle)};
    };
    for (int i = 0; i < sides; ++i) {
        for (float y : {halfHeight, -halfHeight}) {
            AddFace(mesh, {0, y, 0}, ring(i, radius, y), ring(i + 1, radius, y)); // the cap
            AddQuad(mesh, ring(i, radius, y), ring(i + 1, radius, y), ring(i + 1, waistRadius, 0),
                    ring(i, waistRadius, 0));
        }
    }
    return mesh;
}

MeshData PickupMeshBuilder::Jack(float halfLength, float halfThickness) {
    if (!(halfThickness > 0) || !(halfThickness < halfLength)) {
        throw std::invalid_argument("PickupMeshBuilder::Jack: needs 0 < halfThickness < halfLength");
    }
    MeshData mesh;
    // The bars overlap in a cube at the centre; the faces buried there stay in the mesh, 12
    // triangles a box and 36 in all.
    AddBox(mesh, {halfLength, halfThickness, halfThickness});
    AddBox(mesh, {halfThickness, halfLength, halfThickness});
    AddBox(mesh, {halfThickness, halfThickness, halfLength});
    return mesh;
}

} // namespace zintor
