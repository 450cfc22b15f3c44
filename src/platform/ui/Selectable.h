#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <functional>

namespace zintor {

/// Base of the controls a touch presses (buttons, toggles). A press counts when a touch that began on
/// the control ends on it; the control is "on it" where a Graphic that takes touches, on its object or
/// below, lies under the finger. The look tints the Graphic on the control's own object.
class Selectable : public Component {
public:
    /// false: shows disabledColour and ignores presses. A CanvasGroup above with interactable false
    /// has the same effect.
    bool interactable = true;
    Colour normalColour = Colour::White();
    Colour pressedColour = Colour::FromBytes(200, 200, 200);
    Colour disabledColour = Colour::FromBytes(200, 200, 200, 128);

    /// Called on every completed touch press just before the control acts on it (a click sound, a
    /// buzz); empty does nothing.
    std::function<void()> onAnyPress;
    /// A finger that began on it was down over it at the latest interface update.
    bool IsHeldDown() const;
    /// The keys' focus was on it, its ring showing, at the latest interface update (the ring is the
    /// focus's look: the control keeps its own colours).
    bool HasFocus() const;
    /// The tint of the look for this frame; groupInteractable is the CanvasGroups' verdict.
    Colour LookTint(bool groupInteractable) const;

protected:
    /// A completed press (the interface system has checked that it may be pressed).
    virtual void OnPressed() = 0;

private:
    friend class UISystem;
    uint64_t heldFrame = 0;    ///< frame count of the latest update that found a finger holding it
    uint64_t focusedFrame = 0; ///< frame count of the latest update that found the focus on it
};

} // namespace zintor
