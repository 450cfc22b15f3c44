#pragma once

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

namespace zintor {

/// A shared triangle tree at one object's scale, as Bullet's scaled-instance shape, that hands a sphere's
/// contact search only the triangles the sphere can reach. Bullet's own search takes every triangle in
/// the sphere's bounding box and tests each one in full; most of them (a tube's wall above the ball, the
/// triangles beside it along the tube) are too far to touch. A triangle is skipped only when it lies
/// clearly beyond the sphere's radius plus the contact threshold, where Bullet's sphere test finds no
/// contact; the others reach it in the tree's order with the same corners, so the contacts are the same
/// to the bit. Every other search (casts, other shapes) goes through Bullet unchanged.
ATTRIBUTE_ALIGNED16(class) ScaledMeshShape : public btScaledBvhTriangleMeshShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    ScaledMeshShape(btBvhTriangleMeshShape * tree, const btVector3& scale);

    void processAllTriangles(btTriangleCallback * callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

private:
    btBvhTriangleMeshShape* tree;
};

} // namespace zintor
