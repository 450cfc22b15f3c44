#pragma once

#include "platform/core/Matrix.h"
#include "platform/core/Vector.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zintor {

/// An axis-aligned box in world units; used for visibility. An empty box (no point added) is seen by no
/// camera.
struct Bounds {
    Vector min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vector max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
               std::numeric_limits<float>::lowest()};

    static Bounds FromMinMax(Vector lo, Vector hi) { return {lo, hi}; }
    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void Encapsulate(Vector p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    /// Grows the box by margin on every side (a particle's half size).
    void Expand(float margin) {
        min -= Vector{margin, margin, margin};
        max += Vector{margin, margin, margin};
    }
    Vector Centre() const { return (min + max) * 0.5f; }
    std::array<Vector, 8> Corners() const {
        return {{{min.x, min.y, min.z},
                 {max.x, min.y, min.z},
                 {min.x, max.y, min.z},
                 {max.x, max.y, min.z},
                 {min.x, min.y, max.z},
                 {max.x, min.y, max.z},
                 {min.x, max.y, max.z},
                 {max.x, max.y, max.z}}};
    }
    /// The box around this box's corners after the transform (so it never shrinks under rotation).
    Bounds Transformed(const Matrix& m) const {
        Bounds out;
        if (IsEmpty()) {
            return out;
        }
        for (Vector c : Corners()) {
            out.Encapsulate(m.MultiplyPoint(c));
        }
        return out;
    }
};

} // namespace zintor
