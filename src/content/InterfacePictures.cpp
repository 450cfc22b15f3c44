#include "content/InterfacePictures.h"

#include "platform/render/OverlayDrawList.h"

#include <algorithm>
#include <cmath>

namespace zintor {

namespace {

// std::hypot of two floats as the C library works it out (in double, rounded once), without the call:
// the start makes a few million of them.
float Hypot(float a, float b) {
    return static_cast<float>(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
}

// A white shape whose coverage is the share of each pixel that inside() covers, sampled 4 x 4 times per
// pixel so edges stay smooth. inside() takes x to the right and y down, both -1..1 across the picture.
// A transparent coverage picture, size x size.
std::shared_ptr<OverlayTexture> BlankCoverage(int size) {
    auto texture = std::make_shared<OverlayTexture>();
    texture->width = size;
    texture->height = size;
    texture->format = OverlayTexture::Format::Coverage;
    texture->pixels.assign(static_cast<size_t>(size) * size, 0);
    texture->version = 1;
    return texture;
}

template <class Inside>
std::shared_ptr<OverlayTexture> Silhouette(int size, InterfacePictures::Mode mode, const Inside& inside) {
    constexpr int kSamples = 4;
    auto texture = BlankCoverage(size);
    if (mode == InterfacePictures::Mode::Blank) {
        return texture;
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    float u = (x + (sx + 0.5f) / kSamples) / size * 2 - 1;
                    float v = (y + (sy + 0.5f) / kSamples) / size * 2 - 1;
                    hits += inside(u, v) ? 1 : 0;
                }
            }
            texture->pixels[static_cast<size_t>(y) * size + x] =
                static_cast<uint8_t>(hits * 255 / (kSamples * kSamples));
        }
    }
    return texture;
}

// Distance from (x, y) to the segment from a to b.
float ToSegment(float x, float y, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return Hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Signed distance from (x, y) to a box from (x0, y0) to (x1, y1) with corners rounded by r: negative inside.
float ToRoundedBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    float qx = std::fabs(x - (x0 + x1) * 0.5f) - ((x1 - x0) * 0.5f - r);
    float qy = std::fabs(y - (y0 + y1) * 0.5f) - ((y1 - y0) * 0.5f - r);
    return Hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// More than a distance's rounding error: a point this much past a part's bounds is surely past it.
constexpr float kRounding = 1e-3f;

// A part of a picture as a signed distance (negative inside): a box from a to b with corners rounded by
// r, or a stroke r thick from a to b.
struct Part {
    bool box;
    float ax, ay, bx, by, r;

    float Distance(float x, float y) const {
        return box ? ToRoundedBox(x, y, ax, ay, bx, by, r) : ToSegment(x, y, ax, ay, bx, by) - r;
    }
    /// Whether the point lies more than reach from the part, by its bounds alone.
    bool Beyond(float x, float y, float reach) const {
        float grow = (box ? 0 : r) + reach;
        return x < std::min(ax, bx) - grow || x > std::max(ax, bx) + grow || y < std::min(ay, by) - grow ||
               y > std::max(ay, by) + grow;
    }
};

} // namespace

std::shared_ptr<OverlayTexture> InterfacePictures::PointingHand(int size, Mode mode) {
    // The parts as signed distances, painted back to front; each one cuts a thin gap round itself into
    // what lies behind, so the folded fingers, the thumb and the cuff read apart in a one-colour icon.
    constexpr float kGap = 0.05f;
    constexpr Part kParts[] = {
        {true, -0.3f, 0.1f, 0.62f, 0.74f, 0.26f}, // the back of the hand
        {false, 0.5f, 0.16f, 0.5f, 0.3f, 0.11f},  // the folded fingers, the little one first
        {false, 0.28f, 0.1f, 0.28f, 0.3f, 0.115f},     {false, 0.05f, 0.05f, 0.05f, 0.3f, 0.12f},
        {false, -0.14f, -0.66f, -0.14f, 0.2f, 0.165f}, // the pointing finger
        {false, -0.2f, 0.56f, -0.5f, 0.26f, 0.135f},   // the thumb
        {true, -0.22f, 0.82f, 0.54f, 1.0f, 0.06f},     // the cuff
    };
    return Silhouette(size, mode, [&](float x, float y) {
        bool filled = false;
        for (const Part& part : kParts) {
            // Farther than the gap a part neither fills nor cuts: most of the picture is far from most.
            if (part.Beyond(x, y, kGap + kRounding)) {
                continue;
            }
            float d = part.Distance(x, y);
            if (d < 0) {
                filled = true;
            } else if (d < kGap) {
                filled = false;
            }
        }
        return filled;
    });
}

std::shared_ptr<OverlayTexture> InterfacePictures::Hourglass(int size, Mode mode) {
    return Silhouette(size, mode, [](float x, float y) {
        float ay = std::fabs(y), ax = std::fabs(x);
        if (ay > 0.74f && ay < 0.9f) {
            return ax < 0.62f; // the caps
        }
        if (ay > 0.74f) {
            return false;
        }
        // The glass: two bulbs meeting at a narrow neck, drawn as an outline; sand fills the lower bulb's
        // bottom and trickles through the neck.
        float outer = 0.1f + 0.4f * ay / 0.74f;
        float inner = outer - 0.13f;
        bool wall = ax < outer && ax > inner;
        bool sand = (y > 0.38f && ax < outer) || (ax < 0.035f && y > -0.05f);
        bool topSand = y < -0.22f && y > -0.6f && ax < inner;
        return wall || sand || topSand;
    });
}

std::shared_ptr<OverlayTexture> InterfacePictures::Scissors(int size, Mode mode) {
    return Silhouette(size, mode, [](float x, float y) {
        // Two finger rings at the bottom, two blades crossing above them to open points at the top.
        for (float side : {-1.0f, 1.0f}) {
            // Each is worked out only near enough to count: a point past its bounds is surely outside.
            const Part ring{true, side * 0.42f - 0.3f, 0.28f, side * 0.42f + 0.3f, 0.88f, 0.3f};
            if (!ring.Beyond(x, y, kRounding)) {
                float distance = Hypot(x - side * 0.42f, y - 0.58f);
                if (distance < 0.3f && distance > 0.17f) {
                    return true;
                }
            }
            const Part blade{false, side * 0.28f, 0.34f, -side * 0.42f, -0.86f, 0.11f};
            if (!blade.Beyond(x, y, kRounding)) {
                float distance = ToSegment(x, y, blade.ax, blade.ay, blade.bx, blade.by);
                float along = std::clamp((0.34f - y) / 1.2f, 0.0f, 1.0f);
                if (distance < 0.11f * (1 - 0.6f * along)) {
                    return true;
                }
            }
        }
        return false;
    });
}

std::shared_ptr<OverlayTexture> InterfacePictures::Ring(int size, float thickness, Mode mode) {
    auto texture = BlankCoverage(size);
    if (mode == Mode::Blank) {
        return texture;
    }
    float outer = size * 0.5f - 1;
    float inner = outer * (1 - thickness);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = Hypot(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f);
            // Coverage of the band between the two circles, eased over one pixel at each edge.
            float coverage =
                std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
            texture->pixels[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(coverage * 255);
        }
    }
    return texture;
}

} // namespace zintor
