#pragma once

#include <memory>

namespace zintor {

struct OverlayTexture;

/// Pictures of the interface that are drawn in code rather than shipped.
struct InterfacePictures {
    /// A white ring on transparency, size x size pixels, its band thickness the given share of the
    /// radius, with a soft edge one pixel wide: the marker around the chosen colour swatch.
    static std::shared_ptr<OverlayTexture> Ring(int size, float thickness);
};

} // namespace zintor
