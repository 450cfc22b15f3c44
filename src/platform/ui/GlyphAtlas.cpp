#include "platform/ui/GlyphAtlas.h"

#include "platform/ui/FontFace.h"

#include <algorithm>
#include <cstring>

namespace zintor {

namespace {
// One empty texel around each glyph so that filtering never bleeds a neighbour in.
constexpr int kPadding = 1;

uint64_t Key(int fontIndex, int pixelSize, uint32_t codepoint) {
    return (uint64_t(fontIndex & 0xff) << 48) | (uint64_t(pixelSize & 0xffff) << 32) | codepoint;
}
} // namespace

GlyphAtlas::GlyphAtlas() {
    texture.width = kInitialSize;
    texture.height = kInitialHeight;
    texture.format = OverlayTexture::Format::Coverage;
    texture.pixels.assign(size_t(texture.width) * size_t(texture.height), 0);
    texture.version = 1;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(const FontFace& face, int fontIndex, int pixelSize,
                                         uint32_t codepoint) {
    uint64_t key = Key(fontIndex, pixelSize, codepoint);
    if (auto found = glyphs.find(key); found != glyphs.end()) {
        return found->second;
    }
    FontFace::Bitmap bitmap = face.Rasterise(codepoint, pixelSize, scratch);
    Glyph glyph{bitmap.width, bitmap.height, bitmap.xOffset, bitmap.yOffset, {}, 0, 0};
    if (bitmap.width > 0 && bitmap.height > 0) {
        while (!Place(bitmap.width, bitmap.height, glyph.x, glyph.y)) {
            if (texture.width < kMaxSize) {
                Grow();
            } else if (!glyphs.empty()) {
                StartOver();
            } else {
                // Larger than the whole atlas: drawn as nothing rather than overwriting memory.
                glyph.width = glyph.height = 0;
                break;
            }
        }
        for (int row = 0; row < glyph.height; ++row) {
            std::memcpy(&texture.pixels[size_t(glyph.y + row) * texture.width + glyph.x],
                        &scratch[size_t(row) * bitmap.width], size_t(glyph.width));
        }
        // Only this glyph's rows go to the GPU again: no second copy of the whole atlas while draws
        // already queued still read the first.
        texture.MarkRowsChanged(glyph.y, glyph.y + glyph.height);
    }
    RefreshUv(glyph);
    return glyphs.emplace(key, glyph).first->second;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    if (shelfX + width + kPadding > texture.width) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + height + kPadding > texture.height || width + kPadding > texture.width) {
        return false;
    }
    x = shelfX + kPadding;
    y = shelfY + kPadding;
    shelfX += width + kPadding;
    shelfHeight = std::max(shelfHeight, height + kPadding);
    return true;
}

void GlyphAtlas::Grow() {
    if (texture.height < texture.width) {
        // Taller only: every glyph keeps its texel and the shelves carry on, so the glyphs are placed
        // where a square atlas would have put them; their v (a power of two smaller) is just as exact.
        texture.height *= 2;
        texture.pixels.resize(size_t(texture.width) * size_t(texture.height), 0);
        for (auto& [key, glyph] : glyphs) {
            RefreshUv(glyph);
        }
        texture.MarkAllChanged();
        ++generation;
        return;
    }
    int oldWidth = texture.width;
    int size = texture.width * 2;
    std::vector<uint8_t> bigger(size_t(size) * size, 0);
    for (int row = 0; row < texture.height; ++row) {
        std::memcpy(&bigger[size_t(row) * size], &texture.pixels[size_t(row) * oldWidth], size_t(oldWidth));
    }
    texture.pixels = std::move(bigger);
    texture.width = texture.height = size;
    // The old shelves stay where they are; new glyphs go on below them, across the full new width.
    shelfY += shelfHeight;
    shelfX = 0;
    shelfHeight = 0;
    for (auto& [key, glyph] : glyphs) {
        RefreshUv(glyph);
    }
    texture.MarkAllChanged();
    ++generation;
}

void GlyphAtlas::StartOver() {
    glyphs.clear();
    std::fill(texture.pixels.begin(), texture.pixels.end(), 0);
    shelfX = shelfY = shelfHeight = 0;
    texture.MarkAllChanged();
    ++generation;
}

void GlyphAtlas::RefreshUv(Glyph& glyph) const {
    glyph.uv = {float(glyph.x) / texture.width, float(glyph.y) / texture.height,
                float(glyph.width) / texture.width, float(glyph.height) / texture.height};
}

} // namespace zintor
