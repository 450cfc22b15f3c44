#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace zintor {

float Canvas::ScaleFactor(int width, int height) const {
    if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1;
    }
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float byWidth = std::log2(float(width) / referenceResolution.x);
    float byHeight = std::log2(float(height) / referenceResolution.y);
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
