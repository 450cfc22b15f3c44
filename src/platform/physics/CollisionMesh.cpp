/*
 * Checks a mesh, copies it into flat arrays, builds Bullet's triangle tree and edge data over
 * those copies, and blends vertex normals at a contact point. Create validates before it
 * constructs, and the later code indexes without checking again. Bullet's index array holds raw
 * pointers into vertices and indices, so neither may be resized or freed while the shape lives.
 */
#include "platform/physics/CollisionMesh.h"

#include "platform/physics/BulletMemory.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <stdexcept>

namespace zintor {

namespace {

void Check(const MeshData& mesh) {
    // Zero passes the remainder test, so the empty mesh is tested separately.
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
        throw std::invalid_argument("CollisionMesh: a mesh needs whole triangles, got " +
                                    std::to_string(mesh.indices.size()) + " indices");
    }
    for (uint32_t index : mesh.indices) {
        if (index >= mesh.positions.size()) {
            throw std::invalid_argument("CollisionMesh: index " + std::to_string(index) +
                                        " is out of range (" + std::to_string(mesh.positions.size()) +
                                        " positions)");
        }
    }
}

} // namespace

std::shared_ptr<const CollisionMesh> CollisionMesh::Create(const MeshData& mesh) {
    Check(mesh);
    return std::shared_ptr<const CollisionMesh>(new CollisionMesh(mesh));
}

CollisionMesh::CollisionMesh(const MeshData& mesh) : indices(mesh.indices.begin(), mesh.indices.end()) {
    BulletMemory::Install();
    // SmoothNormal looks normals up by vertex index, so a partial set is dropped whole.
    if (mesh.normals.size() == mesh.positions.size()) {
        normals = mesh.normals;
    }
    vertices.reserve(mesh.positions.size() * 3);
    for (Vector p : mesh.positions) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    }
    btIndexedMesh part;
    part.m_numTriangles = int(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(mesh.positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    triangles = std::make_unique<btTriangleIndexVertexArray>();
    triangles->addIndexedMesh(part, PHY_INTEGER);
    shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    // Contact handling finds its way from the tree back to this mesh through this pointer.
    shape->setUserPointer(const_cast<CollisionMesh*>(this));
    edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), edges.get());
}

// Defined here because the header only forward-declares the Bullet types that the unique_ptrs
// delete.
CollisionMesh::~CollisionMesh() = default;

Vector CollisionMesh::SmoothNormal(size_t triangle, Vector point) const {
    const int* corner = &indices[triangle * 3];
    auto at = [&](int i) {
        const float* v = &vertices[size_t(i) * 3];
        return Vector{v[0], v[1], v[2]};
    };
    Vector a = at(corner[0]), b = at(corner[1]), c = at(corner[2]);
    // Barycentric weights of the point's projection onto the triangle, clamped so that a point just past
    // an edge takes the normals of that edge.
    Vector ab = b - a, ac = c - a, ap = point - a;
    float d00 = Dot(ab, ab), d01 = Dot(ab, ac), d11 = Dot(ac, ac), d20 = Dot(ap, ab), d21 = Dot(ap, ac);
    float det = d00 * d11 - d01 * d01;
    float v = std::clamp((d11 * d20 - d01 * d21) / det, 0.0f, 1.0f);
    float w = std::clamp((d00 * d21 - d01 * d20) / det, 0.0f, 1.0f);
    float sum = v + w;
    // Clamping each weight alone can still leave a sum above 1. With corners (0,0,0), (1,0,0),
    // (0,1,0) and point (0.8,0.8,0), v and w are both 0.8; dividing by 1.6 gives 0.5 each and
    // leaves the first corner 0, so the normal comes from the middle of the far edge.
    if (sum > 1) {
        v /= sum;
        w /= sum;
    }
    Vector n = normals[corner[0]] * (1 - v - w) + normals[corner[1]] * v + normals[corner[2]] * w;
    return n.Normalized();
}

} // namespace zintor
