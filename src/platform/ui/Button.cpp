/*
 * Click tests interactable before OnPressed, which checks only for an empty onClick.
 */
#include "platform/ui/Button.h"

namespace zintor {

void Button::Click() {
    if (interactable) {
        OnPressed();
    }
}

void Button::OnPressed() {
    if (onClick) {
        onClick();
    }
}

} // namespace zintor
