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
    float aspect = float(screen->Width()) / float(screen->Height());
    float referenceAspect = canvas->referenceResolution.x / canvas->referenceResolution.y;
    if (aspect >= 1) {
        canvas->matchWidthOrHeight = 1;
    } else if (aspect < referenceAspect) {
        canvas->matchWidthOrHeight = 0; // a tall phone: the rows as wide as the screen, never wider
    } else {
        canvas->matchWidthOrHeight = portraitMatch;
    }
}

} // namespace zintor
