#include "screens/UISafeArea.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"

namespace zintor {

void UISafeArea::OnCreate() {
    panel = GetObject().GetComponent<RectTransform>();
    Refresh();
}

void UISafeArea::OnFrame() {
    const Screen* screen = GetEngine().GetSystem<Screen>();
    if (screen && (screen->Width() != lastWidth || screen->Height() != lastHeight)) {
        Refresh();
    }
}

void UISafeArea::UpdateSafeArea() {
    Refresh();
}

void UISafeArea::Refresh() {
    Rectangle r = GetSafeArea();
    if (!(r == lastSafeArea)) {
        ApplySafeArea(r);
    }
}

Rectangle UISafeArea::GetSafeArea() {
    if (const Screen* screen = GetEngine().GetSystem<Screen>()) {
        safeArea = screen->SafeArea();
    }
    if (panel) {
        // Only the lower-left offset; the upper-right one keeps what the scene gave it.
        panel->offsetMin = {0, 0};
    }
    return safeArea;
}

void UISafeArea::ApplySafeArea(Rectangle r) {
    const Screen* screen = GetEngine().GetSystem<Screen>();
    if (!panel || !screen) {
        return;
    }
    float w = float(screen->Width()), h = float(screen->Height());
    // Dividing by a minimised window's 0 x 0 would give the panel NaN anchors for good.
    if (w < 1 || h < 1 || r.width <= 0 || r.height <= 0) {
        return;
    }
    lastSafeArea = r;
    lastWidth = screen->Width();
    lastHeight = screen->Height();
    panel->anchorMin = {r.x / w, r.y / h};
    panel->anchorMax = {(r.x + r.width) / w, (r.y + r.height) / h};
}

} // namespace zintor
