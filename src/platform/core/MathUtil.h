#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Vector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zintor {

/// A whole turn, in radians.
inline constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// The turn written out in a literal elsewhere (a shader) must be this very float.
static_assert(kTwoPi == 6.2831853f);

constexpr float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

/// a + (b - a) * t with t clamped to 0..1.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr Vector Lerp(Vector a, Vector b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr Colour Lerp(Colour a, Colour b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// Moves current towards target by at most maxDelta, never past it.
constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

inline Vector MoveTowards(Vector current, Vector target, float maxDistance) {
    Vector delta = target - current;
    float distance = delta.Length();
    if (distance <= maxDistance || distance == 0) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

/// Goes 0 -> length -> 0 as t grows, with period 2 x length; length 0 always gives 0.
inline float PingPong(float t, float length) {
    if (length <= 0) {
        return 0;
    }
    float phase = std::fmod(std::fabs(t), length * 2);
    return length - std::fabs(phase - length);
}

} // namespace zintor
