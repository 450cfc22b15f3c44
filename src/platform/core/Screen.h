#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Rectangle.h"

#include <utility>

namespace zintor {

/// The screen the game draws to, in drawable pixels (origin lower left). The app driver keeps it up to
/// date: the window's drawable size on desktop, the chosen size headless.
class Screen : public EngineSystem {
public:
    Screen(int width, int height)
        : width(width), height(height), safeArea{0, 0, float(width), float(height)} {}

    int Width() const { return width; }
    int Height() const { return height; }
    /// The part of the screen clear of notches and rounded corners; the whole screen on desktop.
    Rectangle SafeArea() const { return safeArea; }
    /// Drawable pixels per window point (2 on a high-DPI display).
    float PixelScale() const { return pixelScale; }
    /// Frames per second the game asks for.
    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }
    /// Ask the platform to keep the display awake while the game runs.
    bool KeepAwake() const { return keepAwake; }
    void SetKeepAwake(bool value) { keepAwake = value; }
    /// Ask the platform to fill the whole display, where it lets the game (a browser, once a finger has
    /// touched the page); a desktop window keeps the mode its player chose.
    void AskForFullscreen() { fullscreenAsked = true; }
    /// For the driver: whether the game asked since the last call.
    bool TakeFullscreenRequest() { return std::exchange(fullscreenAsked, false); }
    /// Whether the safe area is a simulated device's (SimulateSafeArea): the platform's own leaves it
    /// alone.
    bool SafeAreaSimulated() const { return simulated; }

    /// For the driver: a new size keeps a safe area that covered the whole screen covering it.
    void Resize(int newWidth, int newHeight, float newPixelScale = 1);
    void SetSafeArea(Rectangle area) {
        safeArea = area;
        simulated = false;
    }
    /// For a simulated notched device: the safe area as fractions of the screen (x, y, width, height,
    /// origin lower left), one for portrait (height >= width) and one for landscape; follows resizes.
    void SimulateSafeArea(Rectangle portraitFraction, Rectangle landscapeFraction);

private:
    int width;
    int height;
    void ApplySimulatedSafeArea();

    Rectangle safeArea;
    Rectangle portraitFraction;
    Rectangle landscapeFraction;
    bool simulated = false;
    float pixelScale = 1;
    int targetFrameRate = 60;
    bool keepAwake = true;
    bool fullscreenAsked = false;
};

} // namespace zintor
