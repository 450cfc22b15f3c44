#include "platform/physics/ScaledMeshShape.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>

#include <algorithm>
#include <cstddef>
#include <typeinfo>

namespace zintor {

namespace {

// Squared distance from p to the nearest point of the triangle abc, found by which corner, edge or the
// face the nearest point lies on. A degenerate triangle can give NaN, which callers treat as near.
btScalar DistanceSquaredToTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                   const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) {
        return ap.length2();
    }
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) {
        return bp.length2();
    }
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return (ap - ab * (d1 / (d1 - d3))).length2();
    }
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) {
        return cp.length2();
    }
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return (ap - ac * (d2 / (d2 - d6))).length2();
    }
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        return (bp - (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))).length2();
    }
    const btScalar inverse = 1 / (va + vb + vc);
    return (ap - ab * (vb * inverse) - ac * (vc * inverse)).length2();
}

// The sphere of a contact search with this shape: the manifold pairs the shape's object with the other
// body; only a sphere is bounded this simply.
const btSphereShape* SphereOf(const btPersistentManifold& manifold, const btCollisionShape* mesh) {
    const btCollisionObject* other = manifold.getBody0();
    if (other && other->getCollisionShape() == mesh) {
        other = manifold.getBody1();
    }
    if (!other || other->getCollisionShape() == mesh ||
        other->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
        return nullptr;
    }
    return static_cast<const btSphereShape*>(other->getCollisionShape());
}

// Visits the tree's triangles in its own order, builds each one's corners exactly as Bullet's scaled
// instance does (mesh scaling, then the instance's scale) and passes on the ones that come near enough.
struct NearTriangles final : btNodeOverlapCallback {
    btTriangleCallback* target = nullptr;
    btVector3 meshScale, scale, centre;
    btScalar reachSquared = 0;
    const unsigned char* vertices = nullptr;
    int vertexStride = 0;
    const unsigned char* indices = nullptr;
    int indexStride = 0;

    void processNode(int part, int triangle) override {
        const auto* corner =
            reinterpret_cast<const unsigned int*>(indices + std::ptrdiff_t(triangle) * indexStride);
        btVector3 corners[3];
        for (int j = 2; j >= 0; --j) {
            const auto* v =
                reinterpret_cast<const float*>(vertices + std::ptrdiff_t(corner[j]) * vertexStride);
            corners[j] = btVector3(v[0] * meshScale.x(), v[1] * meshScale.y(), v[2] * meshScale.z()) * scale;
        }
        if (!(DistanceSquaredToTriangle(centre, corners[0], corners[1], corners[2]) > reachSquared)) {
            target->processTriangle(corners, part, triangle);
        }
    }
};

} // namespace

ScaledMeshShape::ScaledMeshShape(btBvhTriangleMeshShape* tree, const btVector3& scale)
    : btScaledBvhTriangleMeshShape(tree, scale), tree(tree) {}

void ScaledMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                          const btVector3& aabbMax) const {
    auto fallBack = [&] { btScaledBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax); };
    // Only the contact search of a convex body against this mesh is narrowed: its box is the body's
    // bounds in this shape's space, widened by the triangles' margin.
    if (typeid(*callback) != typeid(btConvexTriangleCallback)) {
        return fallBack();
    }
    const auto* search = static_cast<btConvexTriangleCallback*>(callback);
    const btSphereShape* sphere = search->m_manifoldPtr ? SphereOf(*search->m_manifoldPtr, this) : nullptr;
    const btStridingMeshInterface* mesh = tree->getMeshInterface();
    btQuantizedBvh* bvh = tree->getOptimizedBvh();
    if (!sphere || !bvh || mesh->getNumSubParts() != 1) {
        return fallBack();
    }
    NearTriangles near;
    int vertexCount = 0, faceCount = 0;
    PHY_ScalarType vertexType{}, indexType{};
    mesh->getLockedReadOnlyVertexIndexBase(&near.vertices, vertexCount, vertexType, near.vertexStride,
                                           &near.indices, near.indexStride, faceCount, indexType, 0);
    if (vertexType != PHY_FLOAT || indexType != PHY_INTEGER) {
        mesh->unLockReadOnlyVertexBase(0);
        return fallBack();
    }
    const btVector3& scale = getLocalScaling();
    near.target = callback;
    near.meshScale = mesh->getScaling();
    near.scale = scale;
    // The box is centred on the sphere; its half size is at least the radius. A contact needs the
    // sphere within the manifold's threshold of the triangle; the small extra margin covers rounding.
    near.centre = (aabbMin + aabbMax) * btScalar(0.5);
    btVector3 half = (aabbMax - aabbMin) * btScalar(0.5);
    btScalar reach =
        std::max({half.x(), half.y(), half.z()}) + search->m_manifoldPtr->getContactBreakingThreshold();
    reach += reach * btScalar(0.01) + btScalar(1e-3);
    near.reachSquared = reach * reach;
    // The same box in the unscaled tree's space that Bullet's scaled instance asks the tree for.
    btVector3 inverse(1 / scale.x(), 1 / scale.y(), 1 / scale.z());
    btVector3 low = aabbMin * inverse, high = aabbMax * inverse;
    btVector3 treeMin(std::min(low.x(), high.x()), std::min(low.y(), high.y()), std::min(low.z(), high.z()));
    btVector3 treeMax(std::max(low.x(), high.x()), std::max(low.y(), high.y()), std::max(low.z(), high.z()));
    bvh->reportAabbOverlappingNodex(&near, treeMin, treeMax);
    mesh->unLockReadOnlyVertexBase(0);
}

} // namespace zintor
