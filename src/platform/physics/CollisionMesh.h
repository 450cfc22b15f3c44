#pragma once

#include "platform/render/MeshData.h"

#include <memory>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace zintor {

/// Triangles made ready for collision: a copy of a mesh's positions and indices with a bounding-volume
/// tree over them. Built once per mesh and shared by every MeshCollider that uses it, at any scale.
class CollisionMesh {
public:
    /// Throws std::invalid_argument for a mesh without triangles, with an index count that is not a
    /// multiple of 3 or with an index out of range.
    static std::shared_ptr<const CollisionMesh> Create(const MeshData& mesh);
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    size_t TriangleCount() const { return indices.size() / 3; }
    /// Whether contacts take their normals from the mesh's vertex normals (the mesh came with one per
    /// position); otherwise from the faces, with Bullet's correction at the edges between them.
    bool HasSmoothNormals() const { return !normals.empty(); }
    /// The vertex normals of a triangle blended at a point (mesh units, at or near the triangle), so that
    /// a faceted model of a smooth surface pushes like the surface itself; unit length. Meaningful only
    /// with smooth normals; the triangle must be below TriangleCount().
    Vector SmoothNormal(size_t triangle, Vector point) const;
    /// The tree. Bullet's scaled-instance shape takes it by non-const pointer but never changes it.
    btBvhTriangleMeshShape* Shape() const { return shape.get(); }

private:
    explicit CollisionMesh(const MeshData& mesh);

    std::vector<float> vertices; // x, y, z per vertex
    std::vector<int> indices;
    std::vector<Vector> normals; // per vertex, or none
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btTriangleInfoMap> edges;
};

} // namespace zintor
