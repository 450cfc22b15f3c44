#include "platform/physics/BoxCollider.h"

#include "platform/physics/BulletMath.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zintor {

namespace {
constexpr float kDefaultMargin = 0.04f; // Bullet's own default
} // namespace

BoxCollider::BoxCollider(Vector s) : size(s) {
    for (float edge : {s.x, s.y, s.z}) {
        if (!(edge > 0) || !std::isfinite(edge)) {
            throw std::invalid_argument("BoxCollider: every edge must be positive");
        }
    }
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() const {
    return std::make_unique<btBoxShape>(bullet::ToBt(size * 0.5f));
}

void BoxCollider::ApplyScale(btCollisionShape& shape, Vector scale) const {
    shape.setLocalScaling(bullet::ToBt(scale));
    // Bullet keeps its collision margin inside the box: a small box needs a margin smaller than itself.
    shape.setMargin(std::min(kDefaultMargin, 0.25f * CoreRadius(scale)));
}

float BoxCollider::CoreRadius(Vector scale) const {
    Vector half = Scale(size, scale) * 0.5f;
    return std::min({half.x, half.y, half.z});
}

} // namespace zintor
