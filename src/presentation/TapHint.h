#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class Engine;
class Image;
class RectTransform;

/// The first runs' "Tap to stop the tube" hint on its object: shown, gently pulsing, until the run's
/// first placement, and only until the player has placed placementsToLearn segments over all runs (a
/// count kept in the settings store). Without a store it never shows. With a finger and a ripple it
/// mimes the tap on each pulse: the hand shrinks a little as it presses into the glass, and a ring
/// spreads from its fingertip and fades.
class TapHint : public Component {
public:
    int placementsToLearn = 3;
    /// Pulses a second, in real time.
    float pulseHz = 1.2f;
    /// The pointing hand, and the ring around its fingertip (optional, scene data).
    Ref<RectTransform> finger;
    Ref<Image> ripple;
    /// How much smaller the hand is at the press (a share of its size).
    float pressShrink = 0.15f;

    /// Counts a placement towards learning the tap, in the store (which saves it with the settings).
    static void NotePlacement(Engine& engine, int placementsToLearn = 3);
    /// The store's count of placements made while learning (capped where it stops counting).
    static int PlacementsLearnt(Engine& engine);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    int learntAtStart = 0;
    float rippleAlpha = 0;
    double pulseTime = 0;
};

} // namespace zintor
