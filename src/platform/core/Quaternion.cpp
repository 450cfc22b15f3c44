#include "platform/core/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zintor {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) {
        wrapped += 360.0f;
    }
    // fmod can hand back 360 for a tiny negative input.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}
} // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector axis) {
    Vector n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::FromEuler(Vector degrees) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) *
           AngleAxis(degrees.z, {0, 0, 1});
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector Quaternion::Rotate(Vector v) const {
    Vector u{x, y, z};
    Vector t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    float length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length < 1e-9f) {
        return Identity();
    }
    return {x / length, y / length, z / length, w / length};
}

Vector Quaternion::EulerAngles() const {
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles can be read from.
    float m02 = 2 * (x * z + w * y);
    float m12 = 2 * (y * z - w * x);
    float m22 = 1 - 2 * (x * x + y * y);
    float m10 = 2 * (x * y + w * z);
    float m11 = 1 - 2 * (x * x + z * z);
    float m00 = 1 - 2 * (y * y + z * z);
    float m20 = 2 * (x * z - w * y);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    if (std::fabs(sx) < 0.99999f) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: only y + z (or y - z) is defined, so z is taken as 0.
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

Quaternion Quaternion::LookRotation(Vector forward, Vector up) {
    Vector f = forward.Normalized();
    if (f.SquaredLength() == 0) {
        return Identity();
    }
    Vector r = Cross(up, f).Normalized();
    if (r.SquaredLength() == 0) {
        r = Cross(Vector{0, 0, 1}, f).Normalized();
        if (r.SquaredLength() == 0) {
            r = {1, 0, 0};
        }
    }
    Vector u = Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosine < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa, wb;
    if (cosine > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float angle = std::acos(cosine);
        float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

float Angle(Quaternion a, Quaternion b) {
    // atan2 of the difference keeps precision for nearly equal rotations, where acos of the dot has none.
    Quaternion d = a.Inverse() * b;
    float sine = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0f * std::atan2(sine, std::fabs(d.w)) * kRadToDeg;
}

} // namespace zintor
