#pragma once

#include "platform/ui/Graphic.h"

namespace zintor {

/// A filled rectangle: a colour (with alpha), optional rounded corners, optionally a picture, and a fill
/// amount that shows only part of it (a draining timer, a progress bar).
class Image final : public Graphic {
public:
    enum class FillMethod {
        /// The whole rectangle, whatever the fill amount.
        None,
        /// The left share of the width (fillFromRight: the right share).
        Horizontal,
        /// A pie share, clockwise from the top.
        Radial,
    };
    FillMethod fillMethod = FillMethod::None;
    bool fillFromRight = false;
    /// Corner radius in canvas units; 0 gives sharp corners. Plain-colour images only.
    float cornerRadius = 0;
    /// A picture multiplied by the colour; nullptr draws plain colour. Must outlive the image.
    const OverlayTexture* texture = nullptr;
    Rectangle uv{0, 0, 1, 1};

    /// 0..1; values outside (and NaN, as 0) are clamped.
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float amount);

    void Draw(const DrawState& state, std::vector<OverlayQuad>& out) override;

private:
    float fillAmount = 1;
};

} // namespace zintor
