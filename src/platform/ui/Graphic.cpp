/*
 * Builds the quad a graphic appends, copying the clip only when the state has one.
 */
#include "platform/ui/Graphic.h"

namespace zintor {

OverlayQuad Graphic::MakeQuad(const DrawState& state, Rectangle rect, Colour c) {
    OverlayQuad quad;
    quad.rect = rect;
    quad.colour = c;
    if (state.hasClip) {
        quad.clip = state.clip;
    }
    return quad;
}

} // namespace zintor
