/*
 * Keeps counters and one flat colour per image instead of pixels. DrawCamera records a background
 * clear under the target's address, or as the screen's colour when there is no target, and
 * ReadPixels repeats that colour over the rectangle asked for. BeginFrame turns the screen black
 * again, while the targets' colours and the counters carry on from frame to frame.
 */
#include "platform/render/HeadlessRenderBackend.h"

#include <algorithm>
#include <cmath>

namespace zintor {

namespace {
uint8_t ToByte(float channel) {
    // Clamped before the cast, because a channel above 1 would wrap round: 1.2 would give 306,
    // stored as 50. 0.5 gives 127.5, which rounds to 128.
    return uint8_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}
} // namespace

void HeadlessRenderBackend::BeginFrame(int width, int height, const SceneLighting&) {
    screenWidth = width;
    screenHeight = height;
    screenColour = Colour::Black();
    ++stats.frames;
}

void HeadlessRenderBackend::DrawCamera(const CameraDraw& draw) {
    ++stats.cameraDraws;
    stats.meshDraws += draw.meshCount;
    stats.particleQuads += draw.particleQuadCount;
    if (draw.clearMode != ClearMode::Background) {
        return;
    }
    if (draw.target) {
        targetColours[draw.target.get()] = draw.clearColour;
    } else {
        screenColour = draw.clearColour;
    }
}

void HeadlessRenderBackend::DrawOverlay(const std::vector<OverlayQuad>& quads) {
    stats.overlayQuads += int(quads.size());
}

bool HeadlessRenderBackend::ReadPixels(const RenderTarget* target, Rectangle rect,
                                       std::vector<uint8_t>& rgb) {
    rgb.clear();
    int width = target ? target->Width() : screenWidth;
    int height = target ? target->Height() : screenHeight;
    // The rectangle may touch the image's far edges but not cross them. When it is refused, rgb
    // has already been emptied.
    if (rect.x < 0 || rect.y < 0 || rect.width < 1 || rect.height < 1 || rect.XMax() > float(width) ||
        rect.YMax() > float(height)) {
        return false;
    }
    Colour c = screenColour;
    if (target) {
        auto it = targetColours.find(target);
        if (it == targetColours.end()) {
            return false; // never drawn into, as with GL
        }
        c = it->second;
    }
    size_t pixels = size_t(rect.width) * size_t(rect.height);
    rgb.reserve(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        rgb.insert(rgb.end(), {ToByte(c.r), ToByte(c.g), ToByte(c.b)});
    }
    return true;
}

} // namespace zintor
