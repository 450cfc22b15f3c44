#pragma once

#include "content/Synth.h"
#include "platform/audio/AudioClip.h"

#include <memory>

namespace zintor {

/// The game's effects and its rolling sound, composed here and rendered when called (stereo, 48 kHz).
/// Each effect starts and ends at silence, so cutting one off with the next sounds clean. With
/// Synth::Mode::LengthOnly each is a silent clip of its length, made at once.
class SoundEffects {
public:
    static constexpr int kSampleRate = 48000;

    /// SoundEffect::PickupCollected: a track-removal pickup was collected. A bright rising chime, 0.9 s.
    static std::shared_ptr<const AudioClip> PickupCollected(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::SlowDownBegins: a slow-down begins. A falling "power-down" sweep, 0.8 s.
    static std::shared_ptr<const AudioClip> SlowDownBegins(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::SlowDownEnds: a slow-down ends. A rising sweep with a sparkle on top, 0.6 s.
    static std::shared_ptr<const AudioClip> SlowDownEnds(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::Miss: a dull low thud with a short falling groan, 0.45 s.
    static std::shared_ptr<const AudioClip> Miss(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::Good: the placement click and a soft two-note pluck, 0.35 s.
    static std::shared_ptr<const AudioClip> Good(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::GameOver: a slow falling tone over a low A, 1.4 s.
    static std::shared_ptr<const AudioClip> GameOver(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::NewBest: a rising arpeggio to a held A major chord, 1.3 s.
    static std::shared_ptr<const AudioClip> NewBest(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::ButtonPress: a short bright tick, 0.15 s.
    static std::shared_ptr<const AudioClip> ButtonPress(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::TogglePress: two quick rising plucks, 0.25 s.
    static std::shared_ptr<const AudioClip> TogglePress(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::SwatchPick: a small high bell, 0.4 s.
    static std::shared_ptr<const AudioClip> SwatchPick(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::BallDropped: the ball lands in its tube with a wooden knock and a low bump, and a
    /// short rising rush as it starts to roll, 0.5 s.
    static std::shared_ptr<const AudioClip> BallDropped(Synth::Mode mode = Synth::Mode::Compose);
    /// SoundEffect::Continued: the run comes back, a quick rising pluck run into a bright bell over a
    /// rising sweep, 0.7 s.
    static std::shared_ptr<const AudioClip> Continued(Synth::Mode mode = Synth::Mode::Compose);
    /// The PERFECT chime of step 0 .. kPerfectSteps - 1: the placement click and a bell with its octave,
    /// each step a note higher on the A minor pentatonic scale the music is written in, 0.6 s.
    static std::shared_ptr<const AudioClip> Perfect(int step, Synth::Mode mode = Synth::Mode::Compose);

    /// The ball rolling: a 2 s loop of low rumble that joins its own start seamlessly.
    static std::shared_ptr<const AudioClip> Rolling(Synth::Mode mode = Synth::Mode::Compose);
};

} // namespace zintor
