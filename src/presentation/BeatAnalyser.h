#pragma once

#include "platform/core/Component.h"

#include <cstdint>

namespace zintor {

class AudioMixer;
class Engine;

/// Makes the glow breathe with the music: each frame it reads the mixed output's spectrum, takes the
/// strongest bin, and while that peak stands clearly above its recent average it swells the bloom and
/// the rims' emission together, eased in and out. With the music off or silent they rest at their base.
/// A flash (a PERFECT) adds a brief burst of bloom on top, music or not. With reduced motion asked for,
/// the glow rests at its base: no pulse and no flash.
class BeatAnalyser : public Component {
public:
    /// Bloom strength with no beat, and the most a beat adds to the bloom and to the emission (a share).
    float baseBloom = 0.9f;
    float pulseStrength = 0.2f;
    /// Bloom added at the start of a flash (a share of the base), and the flash's length in seconds.
    float flashStrength = 0.8f;
    float flashTime = 0.35f;
    /// The strongest spectrum value of the latest frame, bins 1 to 254.
    float peak = 0;
    /// The eased pulse now, 0..1.
    float Pulse() const { return eased; }

    /// The analyser on the engine's main camera, or nullptr.
    static BeatAnalyser* OnMainCamera(Engine& engine);
    /// Starts a brief bloom flash (real time, so it shows in a slowed or frozen game too).
    void Flash() { flash = 1; }

protected:
    void OnFrame() override;
    void OnDisable() override;

private:
    bool MusicAudible() const;
    void Apply(float bloom, float emission);

    // The mixer and spectrum the latest peak was found in: without new sound (headless, paused) the
    // spectrum stands still, and so does its peak.
    const AudioMixer* peakMixer = nullptr;
    uint64_t peakVersion = 0;
    float average = 0;
    float envelope = 0; // follows the beats: jumps towards a beat's strength, then fades
    float eased = 0;    // the envelope, eased in and out
    float flash = 0;
};

} // namespace zintor
