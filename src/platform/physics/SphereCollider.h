#pragma once

#include "platform/physics/Collider.h"

namespace zintor {

/// A sphere about its object's origin. Its world radius is radius x the largest factor of the object's
/// scale.
class SphereCollider : public Collider {
public:
    /// World units at scale 1; throws std::invalid_argument unless > 0.
    explicit SphereCollider(float radius = 0.5f);

    float Radius() const { return radius; }

protected:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    void ApplyScale(btCollisionShape& shape, Vector scale) const override;
    float CoreRadius(Vector scale) const override;

private:
    float radius;
};

} // namespace zintor
