/*
 * Keeps an on/off state and makes the two look objects follow it; the handler runs last, when both
 * have already changed.
 */
#include "platform/ui/Toggle.h"

namespace zintor {

void Toggle::SetIsOn(bool value) {
    if (value == isOn) {
        return;
    }
    SetIsOnWithoutNotify(value);
    if (onValueChanged) {
        onValueChanged(*this);
    }
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowLook();
}

void Toggle::OnPressed() {
    // In a choice of one among several, this stops a second press from leaving nothing chosen.
    if (isOn && !pressSwitchesOff) {
        return;
    }
    SetIsOn(!isOn);
}

void Toggle::ShowLook() {
    if (SceneObject* on = onLook.Get(); on && on->ActiveSelf() != isOn) {
        on->SetActive(isOn);
    }
    if (SceneObject* off = offLook.Get(); off && off->ActiveSelf() == isOn) {
        off->SetActive(!isOn);
    }
}

} // namespace zintor
