/*
 * Turns an image's rectangle, tint and fill amount into at most one quad, leaving early when
 * nothing would show. A horizontal fill narrows the clip, while a radial one is passed on in the
 * quad.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace zintor {

void Image::SetFillAmount(float amount) {
    // std::clamp would hand NaN back, since comparisons with it are false, so NaN is tested first.
    fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::Draw(const DrawState& state, std::vector<OverlayQuad>& out) {
    Colour c = Tinted(colour, state.tint);
    bool filled = fillMethod != FillMethod::None;
    if (c.a <= 0 || (filled && fillAmount <= 0) || state.screenRect.width <= 0 ||
        state.screenRect.height <= 0) {
        return;
    }
    OverlayQuad quad = MakeQuad(state, state.screenRect, c);
    quad.texture = texture;
    quad.uv = uv;
    quad.cornerRadius = cornerRadius * state.pixelsPerUnit;
    if (fillMethod == FillMethod::Radial) {
        quad.radialFill = fillAmount;
    } else if (fillMethod == FillMethod::Horizontal && fillAmount < 1) {
        // Clip rather than shrink, so rounded corners stay those of the whole bar.
        Rectangle shown = state.screenRect;
        shown.width *= fillAmount;
        if (fillFromRight) {
            // With x 100, width 200 and amount 0.25, the shown part starts at 250.
            shown.x = state.screenRect.XMax() - shown.width;
        }
        Rectangle clip = state.hasClip ? IntersectRects(state.clip, shown) : shown;
        if (clip.width <= 0 || clip.height <= 0) {
            return;
        }
        quad.clip = clip;
    }
    out.push_back(quad);
}

} // namespace zintor
