#pragma once

#include "platform/core/Rectangle.h"
#include "platform/render/OverlayDrawList.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zintor {

class FontFace;

/// The glyphs of every text, rasterised once per font, pixel size and character, packed into one
/// coverage texture (a byte a texel, drawn as white with that alpha) that overlay quads sample. The texture's
/// version changes whenever a glyph is added. It starts 1024 pixels wide and 128 tall (the menu's glyphs
/// fill some 80 rows, a whole session's up to about 450), grows twice as tall until it is square, then
/// doubles both ways up to 4096; when even that is full it starts over. Either way Generation() changes so
/// that texts lay themselves out again.
class GlyphAtlas {
public:
    GlyphAtlas();

    struct Glyph {
        int width = 0, height = 0;
        /// Top-left corner from the pen on the baseline, pixels, y down.
        int xOffset = 0, yOffset = 0;
        /// Where it lies in the texture (u right, v down, 0..1).
        Rectangle uv;
        int x = 0, y = 0; ///< texel position
    };
    /// The glyph, rasterised now if it is new. fontIndex tells the faces apart (0 regular, 1 bold).
    const Glyph& Get(const FontFace& face, int fontIndex, int pixelSize, uint32_t codepoint);

    const OverlayTexture& Texture() const { return texture; }
    /// Changes when glyphs already handed out moved or vanished; layouts made before are stale.
    uint32_t Generation() const { return generation; }
    size_t GlyphCount() const { return glyphs.size(); }

    static constexpr int kInitialSize = 1024; ///< width
    static constexpr int kInitialHeight = 128;
    static constexpr int kMaxSize = 4096;

private:
    bool Place(int width, int height, int& x, int& y);
    void Grow();
    void StartOver();
    void RefreshUv(Glyph& glyph) const;

    OverlayTexture texture;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::vector<uint8_t> scratch;
    // Shelf packing: rows of glyphs, each row as tall as its tallest glyph.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    uint32_t generation = 0;
};

} // namespace zintor
