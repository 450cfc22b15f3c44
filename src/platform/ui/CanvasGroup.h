#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>

namespace zintor {

class Selectable;

/// Fades and locks a whole subtree of the interface at once: its alpha multiplies the alpha of every
/// control below it (nested groups multiply), and it can make the subtree ignore touches. Animation
/// controllers fade panels through it.
class CanvasGroup final : public Component {
public:
    /// 0..1; values outside are clamped when drawn. A subtree whose combined alpha is 0 takes no touches,
    /// so a faded-out panel never swallows the taps meant for the game behind it.
    float alpha = 1;
    /// false: buttons and toggles below show their disabled look and cannot be pressed.
    bool interactable = true;
    /// false: nothing below takes touches (taps go through to what lies behind).
    bool blocksTouches = true;
    /// Seconds of real time the group must have stood fully shown (alpha 1) before a control below takes a
    /// press, a key or a gamepad button: a panel that comes up by itself (the end of a run) is not pressed
    /// by taps meant for what was there before. Until then its controls look as usual and swallow the
    /// touch. 0: presses count while it fades in.
    float settleSeconds = 0;
    /// The controls below form a panel that the arrow keys and a gamepad's pad move a focus through.
    bool navigable = false;
    /// With navigable: whether the focus comes onto the panel by itself as it opens (a panel the player
    /// asked for, a menu). false: only an arrow key brings it in, so that a panel that came up by itself
    /// (the end of a run) is not pressed by Space or Enter meant for the game.
    bool focusOnOpen = false;
    /// With focusOnOpen: the control the focus starts on, the panel's main action. Unset, or not
    /// pressable, the focus starts on the first control in reading order.
    Ref<Selectable> firstFocus;

    /// Whether controls below take presses now, as the latest interface update found the group: not
    /// once its alpha has fallen (it is on its way out) until it is full again, and not before it has
    /// settled (settleSeconds).
    bool TakesPresses() const { return takesPresses; }

private:
    friend class UISystem;
    /// Called by the interface system once a frame while the group is laid out on the screen.
    void Observe(uint64_t frame, float realDeltaTime);

    bool preparedFaded = false;  // what it holds was made ready while it was faded out
    Ref<Selectable> lastFocused; // where the focus was on it, given back when a panel over it closes
    uint64_t seenFrame = 0;      // the latest frame it was laid out on the screen
    float lastAlpha = 0;
    float shownSeconds = 0; // real time at full alpha, since it was last below it
    bool fadingOut = false;
    bool takesPresses = false;
};

} // namespace zintor
