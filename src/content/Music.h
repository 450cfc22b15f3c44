#pragma once

#include "content/Synth.h"
#include "platform/audio/AudioClip.h"

#include <memory>

namespace zintor {

/// The game's two music loops, composed here and rendered when called (stereo, 24 kHz: the synth voices are
/// soft, and the mixer resamples). Both are in A minor, tuned to A4 = 440 Hz, and keep their bass above 80 Hz
/// so they still sound full and clean an octave down, at the half pitch of a slow-down.
/// With Synth::Mode::LengthOnly each is a silent clip of its length, made at once.
class Music {
public:
    static constexpr int kSampleRate = 24000;

    /// Calm and open, for the main menu: 12 bars at 90 beats a minute (32 s).
    static std::shared_ptr<const AudioClip> Menu(Synth::Mode mode = Synth::Mode::Compose);
    /// Driving, for a run: 16 bars at 120 beats a minute (32 s); the second half adds a lead tune.
    static std::shared_ptr<const AudioClip> Game(Synth::Mode mode = Synth::Mode::Compose);
};

} // namespace zintor
