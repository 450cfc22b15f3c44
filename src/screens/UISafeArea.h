#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rectangle.h"
#include "platform/core/Ref.h"

namespace zintor {

class RectTransform;

/// Stretches its panel over the part of the screen that no notch, rounded corner or system bar covers.
/// The panel must sit directly in a parent that covers the whole screen (a canvas's root): its anchors
/// become the safe area as fractions of the screen. It fits when created and when asked, and also when
/// the screen changes size or shape (a resized or rotated window); a screen of no size (a minimised
/// window) is skipped and the last fit stays.
class UISafeArea : public Component {
public:
    /// Fits the panel again to the safe area as it is now.
    void UpdateSafeArea();

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void Refresh();
    Rectangle GetSafeArea();
    void ApplySafeArea(Rectangle r);

    Ref<RectTransform> panel;
    Rectangle lastSafeArea{0, 0, 0, 0};
    Rectangle safeArea{0, 0, 0, 0};
    int lastWidth = 0;
    int lastHeight = 0;
};

} // namespace zintor
