#pragma once

#include "platform/input/Haptics.h"

namespace zintor {

/// Haptics in a web page: the phone's own motor, through the browser's vibration call
/// (navigator.vibrate). A browser without one (most desktop browsers, some phones) simply does not
/// vibrate. Built on every platform so that its mapping can be tested; outside a browser a pulse does
/// nothing.
class BrowserVibration : public Haptics {
public:
    /// The vibration a pulse asks the browser for, in milliseconds: its seconds (clamped to 0..1) when
    /// it has any strength, else 0, which stops one under way. A phone's motor has one strength, so
    /// strength itself cannot be passed on.
    static int Milliseconds(float strength, float seconds);

    void Pulse(float strength, float seconds) override;
};

} // namespace zintor
