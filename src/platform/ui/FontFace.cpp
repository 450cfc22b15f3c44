/*
 * Loads a TrueType file and answers measuring and drawing requests through stb_truetype. Load
 * reads the bytes, has FontFileCheck go through them, renames one table and only then initialises
 * the library. The library keeps a pointer into data rather than a copy, so data must not be
 * resized or replaced while info is in use. Metrics, advances, kerning and bitmaps share one
 * Scale, so text is measured at the size it is drawn.
 */
#include "platform/ui/FontFace.h"

#include "platform/storage/FileSystem.h"
#include "platform/ui/FontFileCheck.h"

#include <algorithm>
#include <cstring>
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

// Defaulted here rather than in the header because unique_ptr needs Info complete to delete it.
FontFace::~FontFace() = default;

namespace {
constexpr size_t kMaxFontBytes = size_t(64) << 20;

/// The rasteriser would take its kerning from GPOS, whose offsets it follows unchecked; renamed, the
/// table is passed over and kerning comes from the kern table, which FontFileCheck covers.
void HideGlyphPositioning(std::vector<uint8_t>& data) {
    // The table count is big-endian at byte 4 and the 16-byte records start at byte 12. Nothing
    // here tests the size, so this must run after FontFileCheck has found the directory whole.
    size_t tables = size_t(data[4]) << 8 | data[5];
    for (size_t i = 0; i < tables; ++i) {
        uint8_t* tag = &data[12 + i * 16];
        if (std::memcmp(tag, "GPOS", 4) == 0) {
            std::memcpy(tag, "gpos", 4);
        }
    }
}
} // namespace

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& path) {
    FileSystem::ReadResult read = FileSystem::ReadRegularFile(path, kMaxFontBytes);
    if (read.status == FileSystem::ReadStatus::Missing) {
        throw std::runtime_error("the font file " + path.string() + " is missing");
    }
    if (read.status != FileSystem::ReadStatus::Read) {
        throw std::runtime_error("the font file " + path.string() + " cannot be read: " + read.reason);
    }
    // The private constructor rules out make_unique.
    std::unique_ptr<FontFace> face(new FontFace());
    face->data.assign(read.text.begin(), read.text.end());
    if (std::optional<std::string> problem = FontFileCheck::Problem(face->data)) {
        throw std::runtime_error("the font file " + path.string() +
                                 " is not a usable TrueType font: " + *problem);
    }
    HideGlyphPositioning(face->data);
    face->info = std::make_unique<Info>();
    if (!stbtt_InitFont(&face->info->font, face->data.data(), 0)) {
        throw std::runtime_error("the font file " + path.string() + " is not a usable TrueType font");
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
    // Font files give descent as a negative height below the baseline; the sign is turned to make
    // it a positive distance.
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
    // A blank character such as a space has an empty box: out ends up empty and nothing is drawn.
    // Otherwise the stride equals the width, so rows follow each other without padding.
    out.assign(size_t(std::max(0, bitmap.width * bitmap.height)), 0);
    if (bitmap.width > 0 && bitmap.height > 0) {
        stbtt_MakeCodepointBitmap(&info->font, out.data(), bitmap.width, bitmap.height, bitmap.width, s, s,
                                  int(codepoint));
    }
    return bitmap;
}

} // namespace zintor
