#include "content/SoundEffects.h"

#include "content/Synth.h"

namespace zintor {

namespace {
using I = Synth::Instrument;
}

std::shared_ptr<const AudioClip> SoundEffects::PickupCollected() {
    Synth s(kSampleRate, 0.9, false);
    const int notes[4] = {84, 88, 91, 96}; // C6 E6 G6 C7
    for (int k = 0; k < 4; ++k) {
        s.Note(I::Bell, notes[k], 0.055 * k, 0.05, 0.5f, -0.3f + 0.2f * static_cast<float>(k));
    }
    return AudioClip::Create("pickup collected", s.Finish(0.7f), 2, kSampleRate);
}

std::shared_ptr<const AudioClip> SoundEffects::SlowDownBegins() {
    Synth s(kSampleRate, 0.8, false);
    s.Sweep(0.0, 0.78, 880.0f, 110.0f, 0.6f, -0.2f);
    s.Sweep(0.0, 0.78, 440.0f, 55.0f, 0.4f, 0.2f);
    return AudioClip::Create("slow-down begins", s.Finish(0.6f), 2, kSampleRate);
}

std::shared_ptr<const AudioClip> SoundEffects::SlowDownEnds() {
    Synth s(kSampleRate, 0.6, false);
    s.Sweep(0.0, 0.45, 220.0f, 880.0f, 0.6f, -0.2f);
    s.Note(I::Bell, 93, 0.32, 0.05, 0.35f, 0.3f);  // A6 as it arrives
    s.Note(I::Bell, 100, 0.38, 0.05, 0.25f, 0.4f); // E7
    return AudioClip::Create("slow-down ends", s.Finish(0.6f), 2, kSampleRate);
}

std::shared_ptr<const AudioClip> SoundEffects::Rolling() {
    Synth s(kSampleRate, 2.0);
    s.Rumble(1.0f, 6);
    return AudioClip::Create("rolling", s.Finish(0.8f), 2, kSampleRate);
}

} // namespace zintor
