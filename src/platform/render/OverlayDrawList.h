#pragma once

#include "platform/core/Colour.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Rectangle.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zintor {

/// An 8-bit image that overlay quads sample (a glyph atlas, a picture). Rows top first. The renderer
/// uploads it again whenever version changes: only the changed rows when the image says which they are
/// (MarkRowsChanged) and the renderer's copy is recent enough, otherwise the whole image.
struct OverlayTexture {
    /// How a texel is stored: four bytes (red, green, blue, alpha), or one, the coverage of a white
    /// shape (drawn as white with that alpha), a quarter of the memory for glyphs and icons.
    enum class Format { Rgba, Coverage };

    int width = 0;
    int height = 0;
    /// width x height texels of BytesPerTexel() bytes each.
    std::vector<uint8_t> pixels;
    uint32_t version = 0;
    Format format = Format::Rgba;
    /// Every change after version changedSince lies in rows changedTop..changedBottom - 1, so a copy at
    /// changedSince or later needs only those rows. No rows (top == bottom): the image tells nothing.
    uint32_t changedSince = 0;
    int changedTop = 0, changedBottom = 0;

    /// A new version in which only rows top..bottom - 1 changed. Rows that join the band of changed rows
    /// widen it; rows apart from it start a new band (a copy older than that then takes the whole image).
    void MarkRowsChanged(int top, int bottom) {
        bool joins = changedTop < changedBottom && top <= changedBottom && bottom >= changedTop;
        if (joins) {
            changedTop = std::min(changedTop, top);
            changedBottom = std::max(changedBottom, bottom);
        } else {
            changedSince = version;
            changedTop = top;
            changedBottom = bottom;
        }
        ++version;
    }
    /// A new version that changed the image as a whole (or its size).
    void MarkAllChanged() {
        ++version;
        changedSince = version;
        changedTop = changedBottom = 0;
    }

    int BytesPerTexel() const { return format == Format::Rgba ? 4 : 1; }
    /// The alpha of texel (x, y), 0..255.
    uint8_t AlphaAt(int x, int y) const {
        size_t texel = size_t(y) * size_t(width) + size_t(x);
        return format == Format::Rgba ? pixels[texel * 4 + 3] : pixels[texel];
    }
};

/// One screen-space quad of the interface, in drawable pixels with the origin at the lower left.
struct OverlayQuad {
    Rectangle rect;
    /// Texture coordinates: u to the right, v down from the top row, 0..1.
    Rectangle uv{0, 0, 1, 1};
    /// Multiplies the texture (or is the colour, without one); straight alpha.
    Colour colour = Colour::White();
    /// nullptr draws plain colour.
    const OverlayTexture* texture = nullptr;
    /// Rounded corners, pixels (plain-colour quads).
    float cornerRadius = 0;
    /// Radial fill, clockwise from the top: 1 draws all of the quad, 0.25 its first quarter turn.
    float radialFill = 1;
    /// > 0: only a band this many pixels wide along the inside of the edge is drawn (a ring, following
    /// the rounded corners); 0 fills the quad.
    float outline = 0;
    /// Only pixels inside clip are drawn; a clip of width 0 draws everywhere.
    Rectangle clip;
};

/// The interface's quads for this frame, in drawing order. The interface layer fills it in phase 7; the
/// renderer draws it over the 3D scene in phase 8.
class OverlayDrawList : public EngineSystem {
public:
    std::vector<OverlayQuad> quads;
    void Clear() { quads.clear(); }
};

} // namespace zintor
