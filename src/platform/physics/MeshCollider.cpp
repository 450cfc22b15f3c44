/*
 * Gives each collider its own scaled shape around the tree of a shared CollisionMesh.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/ScaledMeshShape.h"

#include <btBulletCollisionCommon.h>

#include <stdexcept>

namespace zintor {

MeshCollider::MeshCollider(std::shared_ptr<const CollisionMesh> m) : mesh(std::move(m)) {
    // Tests the member, because m has already been moved from.
    if (!mesh) {
        throw std::invalid_argument("MeshCollider: no mesh");
    }
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() const {
    return std::make_unique<ScaledMeshShape>(mesh->Shape(), btVector3(1, 1, 1));
}

// Scales only this collider's wrapper; the shared tree stays at scale 1.
void MeshCollider::ApplyScale(btCollisionShape& shape, Vector scale) const {
    shape.setLocalScaling(bullet::ToBt(scale));
}

} // namespace zintor
