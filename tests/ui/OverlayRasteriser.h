#pragma once

#include "platform/render/OverlayDrawList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zintor::test {

/// Draws an OverlayDrawList on the CPU the way the GL renderer is meant to (straight alpha over,
/// rounded corners, radial fill, clip), so interface tests can look at pixels and write a PNG.
class OverlayRasteriser {
public:
    OverlayRasteriser(int width, int height, Colour background);

    void Draw(const std::vector<OverlayQuad>& quads);
    /// 8-bit RGB of the pixel at x, y (origin lower left).
    struct Rgb {
        int r, g, b;
    };
    Rgb At(int x, int y) const;
    /// Writes the image as PNG (top row first); false when the file cannot be written.
    bool WritePng(const std::string& path) const;

    int Width() const { return width; }
    int Height() const { return height; }

private:
    void DrawQuad(const OverlayQuad& quad);
    float Coverage(const OverlayQuad& quad, float px, float py) const;

    int width, height;
    std::vector<float> pixels; ///< RGB, rows bottom first
};

} // namespace zintor::test
