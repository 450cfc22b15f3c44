/*
 * Sets the scene's backdrop blur from the panels' fades, anew each frame.
 */
#include "presentation/BackdropBlur.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

namespace zintor {

void BackdropBlur::Apply(float blur) {
    if (RenderWorld* world = GetEngine().GetSystem<RenderWorld>()) {
        world->lighting.backdropBlur = blur;
    }
}

void BackdropBlur::OnFrame() {
    float shown = 0;
    // The maximum, not the sum: alphas 0.3 and 0.8 at strength 1 give 0.8. With no panel showing,
    // the blur is 0.
    for (const Ref<CanvasGroup>& panel : panels) {
        if (panel && panel->GetObject().ActiveInHierarchy()) {
            shown = std::max(shown, Clamp01(panel->alpha));
        }
    }
    Apply(strength * shown);
}

void BackdropBlur::OnDisable() {
    Apply(0);
}

} // namespace zintor
