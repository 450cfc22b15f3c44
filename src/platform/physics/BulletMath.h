#pragma once

// Conversions between the engine's math types and Bullet's. Internal to the physics layer: nothing
// outside src/platform/physics includes Bullet.

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace zintor::bullet {

inline btVector3 ToBt(Vector v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(Vector position, Quaternion rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
inline Vector FromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion{float(q.x()), float(q.y()), float(q.z()), float(q.w())}.Normalized();
}

/// Collision filter groups. Triggers pair with nothing during the simulation; they are found only by the
/// overlap query that the world runs after each step, whose callback is the only member of kQuery.
enum FilterGroup : int {
    kStaticGroup = 1 << 0,
    kDynamicGroup = 1 << 1,
    kKinematicGroup = 1 << 2,
    kTriggerGroup = 1 << 3,
    kQueryGroup = 1 << 4,
};

} // namespace zintor::bullet
