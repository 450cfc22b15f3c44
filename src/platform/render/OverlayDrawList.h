#pragma once

#include "platform/core/Colour.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Rectangle.h"

#include <cstdint>
#include <vector>

namespace zintor {

/// An 8-bit RGBA image that overlay quads sample (a glyph atlas, a picture). Rows top first. The
/// renderer uploads it again whenever version changes.
struct OverlayTexture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint32_t version = 0;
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
