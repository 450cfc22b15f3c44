/*
 * Plain float value types for space and screen, passed and returned by value. Operators work on
 * each component and return new values, with the compound assignments built on them; what needs a
 * square root is not constexpr.
 */
#pragma once

#include <cmath>

namespace zintor {

/// A point or direction in world units. The track runs downhill along -z.
struct Vector {
    float x = 0, y = 0, z = 0;

    constexpr Vector() = default;
    constexpr Vector(float x, float y, float z) : x(x), y(y), z(z) {}

    static constexpr Vector Zero() { return {0, 0, 0}; }
    static constexpr Vector One() { return {1, 1, 1}; }
    static constexpr Vector Up() { return {0, 1, 0}; }
    static constexpr Vector Forward() { return {0, 0, 1}; }
    static constexpr Vector Right() { return {1, 0, 0}; }

    constexpr Vector operator+(Vector o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector operator-(Vector o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector operator-() const { return {-x, -y, -z}; }
    constexpr Vector operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor is not checked; Normalized tests the length before it divides.
    constexpr Vector operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector& operator+=(Vector o) { return *this = *this + o; }
    constexpr Vector& operator-=(Vector o) { return *this = *this - o; }
    constexpr Vector& operator*=(float s) { return *this = *this * s; }
    // Exact comparison of each component: results reached by different sums may differ in the last
    // bit, and a NaN equals nothing.
    constexpr bool operator==(const Vector&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Enough for comparing distances, without the root: (3, 4, 0) gives 25 where Length gives 5.
    constexpr float SquaredLength() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vector Normalized() const {
        float length = Length();
        // Anything no longer than 1e-6 counts as zero too, so callers must be ready for a result
        // without a direction. A NaN length fails the test and also gives zero.
        return length > 1e-6f ? *this / length : Zero();
    }
};

constexpr Vector operator*(float s, Vector v) {
    return v * s;
}
// Zero for perpendicular vectors, negative when they point apart: (1, 2, 3) and (4, 5, 6) give 4 +
// 10 + 18 = 32.
constexpr float Dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Perpendicular to both; the order matters, as swapping the arguments flips the sign.
// Cross(Right(), Up()) is Forward().
constexpr Vector Cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// Component-wise product (scaling).
constexpr Vector Scale(Vector a, Vector b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Distance(Vector a, Vector b) {
    return (a - b).Length();
}

/// A point on the screen or in the interface, in pixels unless told otherwise.
struct Vector2 {
    // Starts at (0, 0), which is also the position Input::PointerCancel queues.
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

} // namespace zintor
