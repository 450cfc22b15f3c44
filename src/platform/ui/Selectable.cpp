/*
 * Derives a control's look and state from frame stamps: being held or focused lapses by itself
 * once the frame count moves on, and 0 matches no frame.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Time.h"

namespace zintor {

bool Selectable::IsHeldDown() const {
    return heldFrame != 0 && heldFrame == GetTime().FrameCount();
}

bool Selectable::HasFocus() const {
    return focusedFrame != 0 && focusedFrame == GetTime().FrameCount();
}

Colour Selectable::LookTint(bool groupInteractable) const {
    if (!interactable || !groupInteractable) {
        return disabledColour;
    }
    return IsHeldDown() ? pressedColour : normalColour;
}

} // namespace zintor
