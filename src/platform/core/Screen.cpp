/*
 * Keeps the safe area in step with the screen size, using stored fractions when simulated.
 */
#include "platform/core/Screen.h"

namespace zintor {

void Screen::Resize(int newWidth, int newHeight, float newPixelScale) {
    // Tested before the size changes: a full 800x600 area follows a resize to 1024x768, a custom
    // one keeps its pixels.
    bool whole = safeArea == Rectangle{0, 0, float(width), float(height)};
    width = newWidth;
    height = newHeight;
    pixelScale = newPixelScale;
    if (simulated) {
        ApplySimulatedSafeArea();
    } else if (whole) {
        safeArea = {0, 0, float(width), float(height)};
    }
}

void Screen::SimulateSafeArea(Rectangle portrait, Rectangle landscape) {
    portraitFraction = portrait;
    landscapeFraction = landscape;
    simulated = true;
    ApplySimulatedSafeArea();
}

void Screen::ApplySimulatedSafeArea() {
    const Rectangle& f = height >= width ? portraitFraction : landscapeFraction;
    float w = float(width), h = float(height);
    // A y fraction of 0.05 at height 2000 gives 100 pixels.
    safeArea = {f.x * w, f.y * h, f.width * w, f.height * h};
}

} // namespace zintor
