#pragma once

#include <memory>

namespace zintor {

struct OverlayTexture;

/// Pictures of the interface that are drawn in code rather than shipped. Blank: for a game that nobody
/// sees, each picture is made at once at its size and format, all transparent.
struct InterfacePictures {
    enum class Mode { Draw, Blank };

    /// A white ring on transparency, size x size pixels, its band thickness the given share of the
    /// radius, with a soft edge one pixel wide: the marker around the chosen colour swatch.
    static std::shared_ptr<OverlayTexture> Ring(int size, float thickness, Mode mode = Mode::Draw);
    /// A white hourglass on transparency, size x size pixels: the slow-down timer's icon.
    static std::shared_ptr<OverlayTexture> Hourglass(int size, Mode mode = Mode::Draw);
    /// White open scissors on transparency, size x size pixels: the track removal's icon.
    static std::shared_ptr<OverlayTexture> Scissors(int size, Mode mode = Mode::Draw);
    /// A white hand on transparency, size x size pixels, its forefinger pointing up with its tip near the
    /// top centre (its round end centred 0.43 across and 0.17 down the picture): the tap hint's icon.
    static std::shared_ptr<OverlayTexture> PointingHand(int size, Mode mode = Mode::Draw);
};

} // namespace zintor
