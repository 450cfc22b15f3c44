#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace zintor {

/// One TrueType font file, read whole into memory, measured and rasterised with stb_truetype.
/// Sizes are em sizes in pixels.
class FontFace {
public:
    /// Throws std::runtime_error naming the path when the file is missing, unreadable, or not a TrueType
    /// font whose structure FontFileCheck finds sound.
    static std::unique_ptr<FontFace> Load(const std::filesystem::path& path);
    ~FontFace();

    struct VerticalMetrics {
        float ascent;  ///< above the baseline, pixels, > 0
        float descent; ///< below the baseline, pixels, > 0
        float lineGap;
    };
    VerticalMetrics Metrics(int pixelSize) const;
    /// Horizontal advance of one character, pixels; kerning between two, pixels (usually <= 0).
    float Advance(uint32_t codepoint, int pixelSize) const;
    float Kerning(uint32_t left, uint32_t right, int pixelSize) const;

    /// A character's coverage bitmap (one byte a pixel, rows top first) into out, sized width x height;
    /// xOffset and yOffset place its top-left corner from the pen on the baseline (y down).
    struct Bitmap {
        int width = 0, height = 0, xOffset = 0, yOffset = 0;
    };
    Bitmap Rasterise(uint32_t codepoint, int pixelSize, std::vector<uint8_t>& out) const;

private:
    FontFace() = default;
    float Scale(int pixelSize) const;
    struct Info;
    std::vector<uint8_t> data;
    std::unique_ptr<Info> info;
};

} // namespace zintor
