/*
 * Works out how many screen pixels a canvas unit takes, and ties a canvas to the interface system
 * while it is enabled. The member ScaleFactor keeps its latest answer with the inputs it came from
 * and goes through the static overload when one of them differs. The system found on enabling is
 * kept for later enabling and for unregistering.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace zintor {

float Canvas::ScaleFactor(int width, int height) const {
    ScaleAnswer& a = lastScale;
    if (!a.known || a.width != width || a.height != height || a.match != matchWidthOrHeight ||
        a.reference.x != referenceResolution.x || a.reference.y != referenceResolution.y) {
        a = {referenceResolution,
             matchWidthOrHeight,
             width,
             height,
             ScaleFactor(referenceResolution, matchWidthOrHeight, width, height),
             true};
    }
    return a.factor;
}

float Canvas::ScaleFactor(Vector2 reference, float match, int width, int height) {
    if (width <= 0 || height <= 0 || reference.x <= 0 || reference.y <= 0) {
        return 1;
    }
    match = std::clamp(match, 0.0f, 1.0f);
    float byWidth = std::log2(float(width) / reference.x);
    float byHeight = std::log2(float(height) / reference.y);
    // Blending logarithms multiplies the ratios: 2160 x 960 on a 1080 x 1920 reference gives 1 and
    // -1, so match 0.5 yields exp2(0) = 1.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::OnEnable() {
    if (!system) {
        system = GetEngine().GetSystem<UISystem>();
    }
    if (system) {
        system->Register(*this);
    } else {
        GetEngine().GetLog().Warning("canvas \"" + GetObject().Name() + "\" has no UISystem to draw it");
    }
}

void Canvas::OnDisable() {
    // A camera drawing on without this canvas must not keep its last picture of it.
    if (Camera* camera = renderCamera.Get()) {
        camera->Overlay().Clear();
    }
    if (system) {
        system->Unregister(*this);
    }
}

} // namespace zintor
