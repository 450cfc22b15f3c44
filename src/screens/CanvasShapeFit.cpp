#include "screens/CanvasShapeFit.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"

namespace zintor {

void CanvasShapeFit::Fit() {
    Canvas* canvas = GetObject().GetComponent<Canvas>();
    const Screen* screen = GetEngine().GetSystem<Screen>();
    if (!canvas || canvas->renderCamera || canvas->output || !screen || screen->Height() < 1) {
        return;
    }
    canvas->matchWidthOrHeight = screen->Width() >= screen->Height() ? 1.0f : portraitMatch;
}

} // namespace zintor
