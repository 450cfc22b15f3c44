/*
 * Gives Bullet a sphere whose radius follows the object's scale, with CoreRadius and ApplyScale
 * using the same product so that both agree.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace zintor {

namespace {
float LargestFactor(Vector scale) {
    return std::max({scale.x, scale.y, scale.z});
}
} // namespace

SphereCollider::SphereCollider(float r) : radius(r) {
    // Written as a negated test so that NaN, which fails r > 0, is refused along with zero and
    // negatives.
    if (!(r > 0) || !std::isfinite(r)) {
        throw std::invalid_argument("SphereCollider: radius must be positive, got " + std::to_string(r));
    }
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() const {
    return std::make_unique<btSphereShape>(radius);
}

void SphereCollider::ApplyScale(btCollisionShape& shape, Vector scale) const {
    static_cast<btSphereShape&>(shape).setUnscaledRadius(radius * LargestFactor(scale));
}

float SphereCollider::CoreRadius(Vector scale) const {
    return radius * LargestFactor(scale);
}

} // namespace zintor
