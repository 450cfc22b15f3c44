#include "platform/core/Screen.h"

namespace zintor {

void Screen::Resize(int newWidth, int newHeight, float newPixelScale) {
    bool whole = safeArea == Rectangle{0, 0, float(width), float(height)};
    width = newWidth;
    height = newHeight;
    pixelScale = newPixelScale;
    if (whole) {
        safeArea = {0, 0, float(width), float(height)};
    }
}

} // namespace zintor
