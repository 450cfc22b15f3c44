#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

#include <memory>

namespace zintor {

/// A triangle mesh in its object's space, scaled by the object's scale on each axis (a tube narrowed by
/// its local x scale narrows here too). Static or moved by its transform, or on a kinematic body; it
/// cannot be dynamic. Triangles collide from both sides.
class MeshCollider : public Collider {
public:
    /// Throws std::invalid_argument for a null mesh.
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh);

    const CollisionMesh& Mesh() const { return *mesh; }

protected:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    void ApplyScale(btCollisionShape& shape, Vector scale) const override;
    float CoreRadius(Vector) const override { return 0.0f; }
    bool CanBeDynamic() const override { return false; }

private:
    std::shared_ptr<const CollisionMesh> mesh;
};

} // namespace zintor
