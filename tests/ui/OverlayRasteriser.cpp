/*
 * Paints overlay quads in software into a buffer of float RGB, so that their look can be checked
 * without a GPU. Draw blends the quads in list order, later ones over earlier ones; for each pixel
 * centre inside the clipped area, DrawQuad scales the quad's alpha by what Coverage returns. Row 0
 * is the bottom row and y grows upwards, which At keeps and WritePng turns over.
 */
#include "ui/OverlayRasteriser.h"

#include <algorithm>
#include <cmath>

// Kept private to this file (static), so it cannot clash with a copy elsewhere in the program; the
// writers it does not use would warn at the end of the file, hence no pop.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace zintor::test {

namespace {
constexpr float kPi = 3.14159265f;
}

OverlayRasteriser::OverlayRasteriser(int width, int height, Colour background)
    : width(width), height(height), pixels(size_t(width) * height * 3) {
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = background.r;
        pixels[i + 1] = background.g;
        pixels[i + 2] = background.b;
    }
}

void OverlayRasteriser::Draw(const std::vector<OverlayQuad>& quads) {
    for (const OverlayQuad& quad : quads) {
        DrawQuad(quad);
    }
}

float OverlayRasteriser::Coverage(const OverlayQuad& q, float px, float py) const {
    float coverage = 1;
    // At most half the shorter side: a 100 x 20 quad asking for 30 gets 10.
    float r = std::clamp(q.cornerRadius, 0.0f, std::min(q.rect.width / 2, q.rect.height / 2));
    // Distance inside the rounded edge (negative outside).
    float cx = std::clamp(px, q.rect.x + r, q.rect.XMax() - r);
    float cy = std::clamp(py, q.rect.y + r, q.rect.YMax() - r);
    // The clamped point is the nearest one in the rectangle shrunk by r. With r = 10 and the left
    // edge at 0, a pixel at 3.5 halfway up has cx = 10, so inside = 10 - 6.5 = 3.5. Where the
    // point is the pixel itself, the nearest side counts.
    float inside = r > 0 && (px != cx || py != cy)
                       ? r - std::hypot(px - cx, py - cy)
                       : std::min({px - q.rect.x, q.rect.XMax() - px, py - q.rect.y, q.rect.YMax() - py});
    if (r > 0) {
        coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
    }
    // Keeps a band along the edge: with outline 2, inside 1.5 gives 1, 2 gives 0.5 and 3 gives 0.
    if (q.outline > 0) {
        coverage *= std::clamp(q.outline - inside + 0.5f, 0.0f, 1.0f);
    }
    if (q.radialFill < 1) {
        Vector2 c = q.rect.Centre();
        float angle = std::atan2(px - c.x, py - c.y); // clockwise from the top
        // The left half comes out negative: straight left is -pi/2 and becomes 3/4 of a turn.
        if (angle < 0) {
            angle += 2 * kPi;
        }
        if (angle > q.radialFill * 2 * kPi) {
            coverage = 0;
        }
    }
    if (q.texture && q.texture->width > 0) {
        float u = q.uv.x + (px - q.rect.x) / q.rect.width * q.uv.width;
        // Measured down from the top edge, as v grows downwards while y grows upwards.
        float v = q.uv.y + (q.rect.YMax() - py) / q.rect.height * q.uv.height;
        // Nearest texel; u = 1 would land one past the last column.
        int tx = std::clamp(int(u * q.texture->width), 0, q.texture->width - 1);
        int ty = std::clamp(int(v * q.texture->height), 0, q.texture->height - 1);
        coverage *= q.texture->AlphaAt(tx, ty) / 255.0f;
    }
    return coverage;
}

void OverlayRasteriser::DrawQuad(const OverlayQuad& q) {
    Rectangle area = q.rect;
    auto clipTo = [&](const Rectangle& c) {
        float x0 = std::max(area.x, c.x), y0 = std::max(area.y, c.y);
        float x1 = std::min(area.XMax(), c.XMax()), y1 = std::min(area.YMax(), c.YMax());
        area = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    };
    // A clip of zero width means no clip.
    if (q.clip.width > 0) {
        clipTo(q.clip);
    }
    // Keeps the pixel indices below inside the buffer.
    clipTo({0, 0, float(width), float(height)});
    int x0 = int(std::floor(area.x)), x1 = int(std::ceil(area.XMax()));
    int y0 = int(std::floor(area.y)), y1 = int(std::ceil(area.YMax()));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // The bounds were rounded outwards: with a left edge at 10.6, column 10 is visited but
            // its centre, 10.5, is outside.
            if (!area.Contains({px, py})) {
                continue;
            }
            float a = q.colour.a * Coverage(q, px, py);
            float* p = &pixels[(size_t(y) * width + x) * 3];
            p[0] += (q.colour.r - p[0]) * a;
            p[1] += (q.colour.g - p[1]) * a;
            p[2] += (q.colour.b - p[2]) * a;
        }
    }
}

OverlayRasteriser::Rgb OverlayRasteriser::At(int x, int y) const {
    const float* p = &pixels[(size_t(y) * width + x) * 3];
    // Rounds to nearest, so 0.5 gives 128.
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {byte(p[0]), byte(p[1]), byte(p[2])};
}

bool OverlayRasteriser::WritePng(const std::string& path) const {
    std::vector<uint8_t> rows(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // PNG rows run from the top, so the first one written is the buffer's last.
            Rgb c = At(x, height - 1 - y);
            uint8_t* out = &rows[(size_t(y) * width + x) * 3];
            out[0] = uint8_t(c.r);
            out[1] = uint8_t(c.g);
            out[2] = uint8_t(c.b);
        }
    }
    return stbi_write_png(path.c_str(), width, height, 3, rows.data(), width * 3) != 0;
}

} // namespace zintor::test
