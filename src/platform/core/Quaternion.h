#pragma once

#include "platform/core/Vector.h"

namespace zintor {

/// A rotation as a unit quaternion. Euler angles are degrees about x, y and z, applied z first, then x,
/// then y; read back in 0..360.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    static Quaternion FromEuler(Vector degrees);
    static Quaternion AngleAxis(float degrees, Vector axis);
    /// The rotation whose forward (+z) points along forward and whose up is as close to up as it can be.
    static Quaternion LookRotation(Vector forward, Vector up = Vector::Up());
    /// Spherical interpolation along the shorter arc; t is clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);

    Vector EulerAngles() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;
    Vector Rotate(Vector v) const;

    /// Applies other first, then this.
    Quaternion operator*(Quaternion other) const;
    Vector operator*(Vector v) const { return Rotate(v); }
    bool operator==(const Quaternion&) const = default;
};

/// The angle in degrees between two rotations (0..180).
float Angle(Quaternion a, Quaternion b);

} // namespace zintor
