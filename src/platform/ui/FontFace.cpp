#include "platform/ui/FontFace.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace zintor {

struct FontFace::Info {
    stbtt_fontinfo font;
};

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open the font file " + path.string());
    }
    std::unique_ptr<FontFace> face(new FontFace());
    face->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    face->info = std::make_unique<Info>();
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (face->data.size() < 12 || offset < 0 ||
        !stbtt_InitFont(&face->info->font, face->data.data(), offset)) {
        throw std::runtime_error("not a TrueType font: " + path.string());
    }
    return face;
}

float FontFace::Scale(int pixelSize) const {
    return stbtt_ScaleForMappingEmToPixels(&info->font, float(pixelSize));
}

FontFace::VerticalMetrics FontFace::Metrics(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info->font, &ascent, &descent, &gap);
    float s = Scale(pixelSize);
    return {ascent * s, -descent * s, gap * s};
}

float FontFace::Advance(uint32_t codepoint, int pixelSize) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info->font, int(codepoint), &advance, &bearing);
    return advance * Scale(pixelSize);
}

float FontFace::Kerning(uint32_t left, uint32_t right, int pixelSize) const {
    return stbtt_GetCodepointKernAdvance(&info->font, int(left), int(right)) * Scale(pixelSize);
}

FontFace::Bitmap FontFace::Rasterise(uint32_t codepoint, int pixelSize, std::vector<uint8_t>& out) const {
    float s = Scale(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info->font, int(codepoint), s, s, &x0, &y0, &x1, &y1);
    Bitmap bitmap{x1 - x0, y1 - y0, x0, y0};
    out.assign(size_t(std::max(0, bitmap.width * bitmap.height)), 0);
    if (bitmap.width > 0 && bitmap.height > 0) {
        stbtt_MakeCodepointBitmap(&info->font, out.data(), bitmap.width, bitmap.height, bitmap.width, s, s,
                                  int(codepoint));
    }
    return bitmap;
}

} // namespace zintor
