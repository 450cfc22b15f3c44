#include "platform/physics/CollisionMesh.h"

#include <btBulletCollisionCommon.h>

#include <stdexcept>

namespace zintor {

namespace {

void Check(const MeshData& mesh) {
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
}

CollisionMesh::~CollisionMesh() = default;

} // namespace zintor
