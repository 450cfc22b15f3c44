#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"

#include <algorithm>
#include <cmath>

namespace zintor {

/// Where a transform is in the world, as the physics layer last handed it to the simulation or read it
/// back. Compared exactly: any change a component makes is pushed before the next step.
struct WorldPose {
    Vector position;
    Quaternion rotation;
    Vector scale = Vector::One();

    static WorldPose Of(const Transform& t) { return {t.Position(), t.Rotation(), t.LossyScale()}; }
    bool operator==(const WorldPose&) const = default;
};

/// The scale a collision shape takes: mirroring does not change a shape's extent, and a zero scale would
/// make it degenerate, so each factor is made positive and at least 1e-6.
inline Vector ShapeScale(Vector scale) {
    auto factor = [](float s) { return std::max(std::fabs(s), 1e-6f); };
    return {factor(scale.x), factor(scale.y), factor(scale.z)};
}

} // namespace zintor
