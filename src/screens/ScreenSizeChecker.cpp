/*
 * Turns on a fixed-width layout when the screen has room for it.
 */
#include "screens/ScreenSizeChecker.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"

namespace zintor {

void ScreenSizeChecker::OnCreate() {
    const Screen* screen = GetEngine().GetSystem<Screen>();
    // The limit is inclusive: with preferredWidth 600, a 600 pixel screen goes on and a 599 pixel
    // one returns with nothing changed.
    if (!screen || screen->Width() < preferredWidth) {
        return;
    }
    layoutElement = GetObject().GetComponent<LayoutElement>();
    contentFitter = GetObject().GetComponent<ContentSizeFitter>();
    if (layoutElement) {
        // The width is in place before the element is switched on.
        layoutElement->preferredWidth = float(preferredWidth);
        layoutElement->SetEnabled(true);
    }
    if (contentFitter) {
        contentFitter->SetEnabled(true);
    }
}

} // namespace zintor
