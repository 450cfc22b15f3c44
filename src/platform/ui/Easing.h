#pragma once

#include <algorithm>

namespace zintor {

/// How an animated value moves from one key to the next. Cubic curves: motion in the interface is
/// eased, never linear, unless a track asks for it.
enum class Ease { Linear, In, Out, InOut, Step };

/// Eased progress for u in 0..1 (clamped); 0 at 0 and 1 at 1 for every curve but Step (0 until 1).
constexpr float Eased(Ease ease, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return u;
    case Ease::In:
        return u * u * u;
    case Ease::Out: {
        float v = 1 - u;
        return 1 - v * v * v;
    }
    case Ease::InOut:
        return u < 0.5f ? 4 * u * u * u : 1 - (-2 * u + 2) * (-2 * u + 2) * (-2 * u + 2) / 2;
    case Ease::Step:
        return u >= 1 ? 1.0f : 0.0f;
    }
    return u;
}

} // namespace zintor
