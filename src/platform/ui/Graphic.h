#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Component.h"
#include "platform/core/Rectangle.h"
#include "platform/render/OverlayDrawList.h"

#include <algorithm>
#include <vector>

namespace zintor {

/// The overlap of two rectangles; one of zero size when they do not meet.
inline Rectangle IntersectRects(const Rectangle& a, const Rectangle& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

/// Base of the interface controls that draw something (images, texts). Needs a RectTransform on its
/// object; draws into the rectangle the latest layout gave it.
class Graphic : public Component {
public:
    /// Straight alpha. Multiplied by the look of a button or toggle on the same object and by the alpha
    /// of every CanvasGroup above it.
    Colour colour = Colour::White();
    /// Whether a touch on it counts as over the interface, and can press the button or toggle it belongs
    /// to (the nearest one on its object or above it).
    bool takesTouches = true;

    /// How the interface system asks a graphic to draw itself this frame.
    struct DrawState {
        /// The graphic's rectangle in screen pixels (origin lower left).
        Rectangle screenRect;
        /// Screen pixels per canvas unit here (canvas scale times animated scales).
        float pixelsPerUnit = 1;
        /// The canvas's own scale: texts are set at this size and stretched by the rest.
        float canvasScale = 1;
        /// Product of the colour tint of a button or toggle and of the CanvasGroups' alpha.
        Colour tint = Colour::White();
        /// Scroll views clip what they hold; hasClip false draws everywhere.
        Rectangle clip;
        bool hasClip = false;
    };
    /// Appends this frame's quads, in drawing order.
    virtual void Draw(const DrawState& state, std::vector<OverlayQuad>& out) = 0;
    /// Gets ready to be drawn in this state without drawing anything: the interface system asks the
    /// graphics of a faded-out panel once, so that its first showing costs no more than any other frame
    /// (a text sets its lines and puts its glyphs into the atlas).
    virtual void Prepare(const DrawState&) {}

protected:
    static Colour Tinted(Colour c, Colour tint) {
        return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
    /// A quad with the frame's clip applied.
    static OverlayQuad MakeQuad(const DrawState& state, Rectangle rect, Colour c);
};

} // namespace zintor
