#pragma once

#include "platform/core/Component.h"
#include "platform/core/OneShotClock.h"
#include "platform/core/Vector.h"

namespace zintor {

class Engine;

/// A short shake of the camera on its object, laid over whatever moves that object: it writes the
/// camera's view offset, which the follow never reads. A wobble across the screen that dies away over
/// seconds of real time, so a miss shakes the same in a slow-down as at full speed. It draws no random
/// numbers: a seeded run plays the same with or without it. With reduced motion asked for, it does not
/// shake.
class CameraShake : public Component {
public:
    /// World units the view moves at the start (about 10 pixels at 540 x 960 in play).
    float amplitude = 0.18f;
    /// Length of a shake, seconds of real time.
    float seconds = 0.3f;
    /// Side-to-side swings per second.
    float frequency = 22;

    /// Starts a shake at strength (a share of amplitude, 0..1), or starts it again; the view moves at once.
    void Shake(float strength = 1);
    bool Shaking() const { return clock.Running(); }
    /// The view's offset along the screen's right (x) and up (y), world units, t seconds into a shake:
    /// full at 0, falling with the square of the time left, nothing from `seconds` on.
    Vector2 OffsetAt(float t) const;

    /// The shake on the engine's main camera, or nullptr.
    static CameraShake* OnMainCamera(Engine& engine);
    /// Shakes the main camera, if it has a shake: the one way the game shakes its view.
    static void ShakeMainCamera(Engine& engine, float strength = 1);

protected:
    void OnFrame() override;
    void OnDisable() override;

private:
    void Apply();

    OneShotClock clock; // the shake under way, real time
    float strength = 1; // of the shake under way
};

} // namespace zintor
