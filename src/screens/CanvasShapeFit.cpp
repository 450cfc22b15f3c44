/*
 * Sets the canvas's width-or-height match from the screen's shape, again on every frame, so a
 * resized window is followed.
 */
#include "screens/CanvasShapeFit.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"

namespace zintor {

void CanvasShapeFit::Fit() {
    Canvas* canvas = GetObject().GetComponent<Canvas>();
    const Screen* screen = GetEngine().GetSystem<Screen>();
    // A height below 1 must stop here, because MatchFor divides by it.
    if (!canvas || canvas->renderCamera || canvas->output || !screen || screen->Height() < 1) {
        return;
    }
    canvas->matchWidthOrHeight =
        MatchFor(screen->Width(), screen->Height(), canvas->referenceResolution, portraitMatch);
}

float CanvasShapeFit::MatchFor(int width, int height, Vector2 reference, float portraitMatch) {
    float aspect = float(width) / float(height);
    float referenceAspect = reference.x / reference.y;
    // Tested before the reference: a 1600 x 1200 screen gets 1 even against a 1920 x 1080
    // reference.
    if (aspect >= 1) {
        return 1;
    }
    if (aspect < referenceAspect) {
        return 0; // a tall phone: the rows as wide as the screen, never wider
    }
    return portraitMatch;
}

} // namespace zintor
