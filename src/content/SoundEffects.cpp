#include "content/SoundEffects.h"

#include "content/Synth.h"
#include "rules/SoundEffect.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace zintor {

namespace {
using I = Synth::Instrument;

// The tap landing: a soft tick of noise under a very short high pluck. Every placement's effect starts
// with it, as one source plays the effects and the judgement's sound would cut off a click of its own.
void PlacementClick(Synth& s) {
    s.Note(I::Hat, 0, 0.002, 0.02, 0.35f);
    s.Note(I::Pluck, 93, 0.002, 0.02, 0.18f); // A6
}

// A minor pentatonic from A5 up, the steps a PERFECT streak climbs.
constexpr int kPerfectNotes[] = {81, 84, 86, 88, 91, 93, 96, 98};
static_assert(std::size(kPerfectNotes) == kPerfectSteps);
} // namespace

std::shared_ptr<const AudioClip> SoundEffects::PickupCollected(Synth::Mode mode) {
    Synth s(kSampleRate, 0.9, false, mode);
    const int notes[4] = {84, 88, 91, 96}; // C6 E6 G6 C7
    for (int k = 0; k < 4; ++k) {
        s.Note(I::Bell, notes[k], 0.055 * k, 0.05, 0.5f, -0.3f + 0.2f * static_cast<float>(k));
    }
    return s.Clip("pickup collected", 0.7f);
}

std::shared_ptr<const AudioClip> SoundEffects::SlowDownBegins(Synth::Mode mode) {
    Synth s(kSampleRate, 0.8, false, mode);
    s.Sweep(0.0, 0.78, 880.0f, 110.0f, 0.6f, -0.2f);
    s.Sweep(0.0, 0.78, 440.0f, 55.0f, 0.4f, 0.2f);
    return s.Clip("slow-down begins", 0.6f);
}

std::shared_ptr<const AudioClip> SoundEffects::SlowDownEnds(Synth::Mode mode) {
    Synth s(kSampleRate, 0.6, false, mode);
    s.Sweep(0.0, 0.45, 220.0f, 880.0f, 0.6f, -0.2f);
    s.Note(I::Bell, 93, 0.32, 0.05, 0.35f, 0.3f);  // A6 as it arrives
    s.Note(I::Bell, 100, 0.38, 0.05, 0.25f, 0.4f); // E7
    return s.Clip("slow-down ends", 0.6f);
}

std::shared_ptr<const AudioClip> SoundEffects::Miss(Synth::Mode mode) {
    Synth s(kSampleRate, 0.45, false, mode);
    s.Note(I::Kick, 0, 0.0, 0.1, 0.9f);
    s.Note(I::Bass, 33, 0.0, 0.12, 0.5f); // A1
    s.Sweep(0.02, 0.3, 160.0f, 70.0f, 0.35f);
    return s.Clip("miss", 0.6f);
}

std::shared_ptr<const AudioClip> SoundEffects::Good(Synth::Mode mode) {
    Synth s(kSampleRate, 0.35, false, mode);
    PlacementClick(s);
    // The pluck carries over the music's loud beats: GOOD is the placement heard most often.
    s.Note(I::Pluck, 76, 0.01, 0.08, 0.6f, -0.15f); // E5
    s.Note(I::Pluck, 81, 0.07, 0.1, 0.55f, 0.15f);  // A5
    return s.Clip("good", 0.7f);
}

std::shared_ptr<const AudioClip> SoundEffects::GameOver(Synth::Mode mode) {
    Synth s(kSampleRate, 1.4, false, mode);
    s.Sweep(0.0, 1.3, 440.0f, 55.0f, 0.5f, -0.15f);
    s.Sweep(0.05, 1.25, 330.0f, 41.0f, 0.3f, 0.15f);
    s.Note(I::Bass, 33, 0.0, 0.9, 0.35f); // A1
    return s.Clip("game over", 0.6f);
}

std::shared_ptr<const AudioClip> SoundEffects::NewBest(Synth::Mode mode) {
    Synth s(kSampleRate, 1.3, false, mode);
    const int run[4] = {69, 73, 76, 81}; // A4 C#5 E5 A5
    for (int k = 0; k < 4; ++k) {
        s.Note(I::Lead, run[k], 0.09 * k, 0.08, 0.4f, -0.2f + 0.13f * static_cast<float>(k));
    }
    for (int note : {81, 85, 88}) { // A5 C#6 E6, held
        s.Note(I::Lead, note, 0.36, 0.5, 0.3f);
    }
    s.Note(I::Bell, 93, 0.36, 0.1, 0.35f, 0.2f); // A6
    return s.Clip("new best", 0.7f);
}

std::shared_ptr<const AudioClip> SoundEffects::ButtonPress(Synth::Mode mode) {
    Synth s(kSampleRate, 0.15, false, mode);
    s.Note(I::Hat, 0, 0.002, 0.02, 0.3f);
    s.Note(I::Pluck, 84, 0.002, 0.04, 0.4f); // C6
    return s.Clip("button", 0.45f);
}

std::shared_ptr<const AudioClip> SoundEffects::TogglePress(Synth::Mode mode) {
    Synth s(kSampleRate, 0.25, false, mode);
    s.Note(I::Pluck, 81, 0.0, 0.04, 0.4f, -0.1f); // A5
    s.Note(I::Pluck, 88, 0.06, 0.05, 0.4f, 0.1f); // E6
    return s.Clip("toggle", 0.45f);
}

std::shared_ptr<const AudioClip> SoundEffects::SwatchPick(Synth::Mode mode) {
    Synth s(kSampleRate, 0.4, false, mode);
    s.Note(I::Bell, 96, 0.0, 0.05, 0.4f); // C7
    return s.Clip("swatch", 0.4f);
}

std::shared_ptr<const AudioClip> SoundEffects::BallDropped(Synth::Mode mode) {
    Synth s(kSampleRate, 0.5, false, mode);
    s.Note(I::Kick, 0, 0.0, 0.08, 0.6f);
    s.Note(I::Hat, 0, 0.002, 0.015, 0.3f);
    s.Note(I::Pluck, 57, 0.002, 0.05, 0.45f); // A3: the knock of the ball on the tube
    s.Sweep(0.06, 0.4, 120.0f, 320.0f, 0.25f);
    return s.Clip("ball dropped", 0.6f);
}

std::shared_ptr<const AudioClip> SoundEffects::Continued(Synth::Mode mode) {
    Synth s(kSampleRate, 0.7, false, mode);
    const int run[4] = {57, 64, 69, 76}; // A3 E4 A4 E5
    for (int k = 0; k < 4; ++k) {
        s.Note(I::Pluck, run[k], 0.002 + 0.05 * k, 0.06, 0.5f, -0.25f + 0.15f * static_cast<float>(k));
    }
    s.Sweep(0.0, 0.3, 220.0f, 660.0f, 0.3f);
    s.Note(I::Bell, 88, 0.2, 0.08, 0.45f, 0.15f); // E6 as the ball is back
    return s.Clip("continued", 0.6f);
}

std::shared_ptr<const AudioClip> SoundEffects::Perfect(int step, Synth::Mode mode) {
    int note = kPerfectNotes[std::clamp(step, 0, kPerfectSteps - 1)];
    Synth s(kSampleRate, 0.6, false, mode);
    PlacementClick(s);
    s.Note(I::Bell, note, 0.005, 0.05, 0.55f, -0.1f);
    s.Note(I::Bell, note + 12, 0.005, 0.05, 0.2f, 0.2f);
    s.Note(I::Pluck, note - 5, 0.06, 0.06, 0.25f, 0.1f); // a fourth below, as it rings
    return s.Clip("perfect " + std::to_string(step + 1), 0.6f);
}

std::shared_ptr<const AudioClip> SoundEffects::Rolling(Synth::Mode mode) {
    Synth s(kSampleRate, 2.0, true, mode);
    s.Rumble(1.0f, 6);
    return s.Clip("rolling", 0.8f);
}

} // namespace zintor
