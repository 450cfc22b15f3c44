#include "content/InterfacePictures.h"

#include "platform/render/OverlayDrawList.h"

#include <algorithm>
#include <cmath>

namespace zintor {

std::shared_ptr<OverlayTexture> InterfacePictures::Ring(int size, float thickness) {
    auto texture = std::make_shared<OverlayTexture>();
    texture->width = size;
    texture->height = size;
    texture->rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    texture->version = 1;
    float outer = size * 0.5f - 1;
    float inner = outer * (1 - thickness);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f);
            // Coverage of the band between the two circles, eased over one pixel at each edge.
            float coverage =
                std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
            texture->rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(coverage * 255);
        }
    }
    return texture;
}

} // namespace zintor
