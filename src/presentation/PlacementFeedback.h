#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Component.h"
#include "platform/core/OneShotClock.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "rules/GameEvents.h"

#include <functional>

namespace zintor {

class MeshRenderer;
class SceneObject;

/// How a segment answers its stop in sight and touch (its sound is the effect player's): a miss
/// flashes the tube dark, shakes the main camera and pulses the rumble; a GOOD or a PERFECT throws
/// sparks in the track colour from the joint, and a PERFECT pulses too. Rumble only while the
/// vibration setting is on. The flash runs in real time and is gone when the segment is retired.
class PlacementFeedback : public Component {
public:
    Ref<MeshRenderer> tubeRender;
    /// The tube's tint at the height of a miss's flash, and how long it takes to fade back (real s).
    Colour flashTint{0.12f, 0.12f, 0.16f, 1};
    float flashSeconds = 0.35f;
    /// Sparks thrown by a GOOD and by a PERFECT (the pooled burst is made with room for the larger).
    static constexpr int kPerfectSparks = 44;
    int goodSparks = 24;
    int perfectSparks = kPerfectSparks;
    /// Rumble pulses: strength 0..1 and seconds.
    float missPulseStrength = 0.8f;
    float missPulseSeconds = 0.12f;
    float perfectPulseStrength = 0.45f;
    float perfectPulseSeconds = 0.05f;

    /// Hands out a pooled burst of sparks (the scene data gives the run's pool); without it, or when it
    /// has none, no sparks fly.
    std::function<SceneObject*()> takeSparks;

    /// Answers a judged stop; joint is where this segment meets the one before it (world units).
    void Answer(GameEvents::Judgement result, Vector joint);
    /// The tube's tint t seconds into a flash: flashTint at 0, eased back to white at flashSeconds.
    Colour FlashTintAt(float t) const;

protected:
    void OnFrame() override;
    void OnDisable() override;

private:
    void Flash();
    void ThrowSparks(Vector joint, bool perfect);
    void Pulse(float strength, float seconds);
    void ApplyFlash();

    OneShotClock flash; // the flash under way, real time
};

} // namespace zintor
