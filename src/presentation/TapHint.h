#pragma once

#include "platform/core/Component.h"

namespace zintor {

class Engine;

/// The first runs' "Tap to stop the tube" hint on its object: shown, gently pulsing, until the run's
/// first placement, and only until the player has placed placementsToLearn segments over all runs (a
/// count kept in the settings store). Without a store it never shows.
class TapHint : public Component {
public:
    int placementsToLearn = 3;
    /// Pulses a second, in real time.
    float pulseHz = 1.2f;

    /// Counts a placement towards learning the tap, in the store (which saves it with the settings).
    static void NotePlacement(Engine& engine, int placementsToLearn = 3);
    /// The store's count of placements made while learning (capped where it stops counting).
    static int PlacementsLearnt(Engine& engine);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    int learntAtStart = 0;
    double pulseTime = 0;
};

} // namespace zintor
