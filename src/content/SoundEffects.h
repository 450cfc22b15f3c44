#pragma once

#include "platform/audio/AudioClip.h"

#include <memory>

namespace zintor {

/// The game's effects and its rolling sound, composed here and rendered when called (stereo, 48 kHz).
/// Each effect starts and ends at silence, so cutting one off with the next sounds clean.
class SoundEffects {
public:
    static constexpr int kSampleRate = 48000;

    /// SoundEffect::PickupCollected: a track-removal pickup was collected. A bright rising chime, 0.9 s.
    static std::shared_ptr<const AudioClip> PickupCollected();
    /// SoundEffect::SlowDownBegins: a slow-down begins. A falling "power-down" sweep, 0.8 s.
    static std::shared_ptr<const AudioClip> SlowDownBegins();
    /// SoundEffect::SlowDownEnds: a slow-down ends. A rising sweep with a sparkle on top, 0.6 s.
    static std::shared_ptr<const AudioClip> SlowDownEnds();
    /// The ball rolling: a 2 s loop of low rumble that joins its own start seamlessly.
    static std::shared_ptr<const AudioClip> Rolling();
};

} // namespace zintor
