#pragma once

#include "platform/core/Component.h"

namespace zintor {

/// Makes the glow breathe with the music: each frame it reads the mixed output's spectrum, takes the
/// strongest bin, and raises the bloom a little while that peak stands above its recent average. With
/// the music off or silent the bloom rests at its base strength.
class BeatAnalyser : public Component {
public:
    /// Bloom strength with no beat, and the most a beat adds to it (a share of the base).
    float baseBloom = 0.9f;
    float pulseStrength = 0.4f;
    /// The strongest spectrum value of the latest frame, bins 1 to 254.
    float peak = 0;
    /// The pulse now, 0..1.
    float Pulse() const { return pulse; }

protected:
    void OnFrame() override;
    void OnDisable() override;

private:
    bool MusicAudible() const;
    void SetBloom(float strength);

    float average = 0;
    float pulse = 0;
};

} // namespace zintor
