#pragma once

#include "platform/core/Component.h"

namespace zintor {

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

private:
    friend class UISystem;
    bool preparedFaded = false; // what it holds was made ready while it was faded out
};

} // namespace zintor
