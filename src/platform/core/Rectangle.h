#pragma once

#include "platform/core/Vector.h"

namespace zintor {

/// An axis-aligned rectangle; x, y is its lower-left corner. In screen pixels where it describes the screen.
struct Rectangle {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Centre() const { return {x + width / 2, y + height / 2}; }
    /// Inclusive of the lower-left edges, exclusive of the upper-right ones, so tiles never share a point.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rectangle&) const = default;
};

} // namespace zintor
