#pragma once

#include "platform/physics/Collider.h"

namespace zintor {

/// A box centred on its object's origin, aligned with the object's axes and scaled by its scale.
class BoxCollider : public Collider {
public:
    /// Edge lengths in world units at scale 1; throws std::invalid_argument unless each is > 0.
    explicit BoxCollider(Vector size = Vector::One());

    Vector Size() const { return size; }

protected:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    void ApplyScale(btCollisionShape& shape, Vector scale) const override;
    float CoreRadius(Vector scale) const override;

private:
    Vector size;
};

} // namespace zintor
