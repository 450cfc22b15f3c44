#include "content/Music.h"

#include "content/Synth.h"

#include <array>
#include <vector>

namespace zintor {

namespace {

using I = Synth::Instrument;

struct Chord {
    int root;                 // bass note (MIDI)
    std::array<int, 4> tones; // voicing around middle C; a 0 ends a triad early
};

struct Step {
    double beat;
    int note;
    double beats;
};

int ToneCount(const Chord& c) {
    return c.tones[3] == 0 ? 3 : 4;
}

void Pad(Synth& s, const Chord& c, double at, double length, float gain) {
    for (int k = 0; k < ToneCount(c); ++k) {
        s.Note(I::Pad, c.tones[k], at, length, gain, k % 2 == 0 ? -0.4f : 0.4f);
    }
}

void Melody(Synth& s, I instrument, const std::vector<Step>& steps, double barStart, double beat, float gain,
            float pan) {
    for (const Step& step : steps) {
        s.Note(instrument, step.note, barStart + step.beat * beat, step.beats * beat * 0.92, gain, pan);
    }
}

} // namespace

std::shared_ptr<const AudioClip> Music::Game(Synth::Mode mode) {
    const double beat = 60.0 / 120.0, bar = 4 * beat;
    const std::array<Chord, 8> chords{{
        {45, {57, 60, 64, 0}}, // Am
        {41, {57, 60, 65, 0}}, // F
        {48, {55, 60, 64, 0}}, // C
        {43, {55, 59, 62, 0}}, // G
        {45, {57, 60, 64, 0}}, // Am
        {41, {57, 60, 65, 0}}, // F
        {48, {55, 60, 64, 0}}, // C
        {40, {56, 59, 64, 0}}, // E: the leading tone pulls back to A
    }};
    const std::array<std::vector<Step>, 8> tune{{
        {{0, 76, 1.5}, {1.5, 74, 0.5}, {2, 72, 1}, {3, 69, 1}},
        {{0, 72, 1.5}, {1.5, 69, 0.5}, {2, 65, 1}, {3, 69, 1}},
        {{0, 67, 1}, {1, 72, 1}, {2, 76, 1.5}, {3.5, 74, 0.5}},
        {{0, 74, 2}, {2, 71, 1}, {3, 67, 1}},
        {{0, 76, 1}, {1, 79, 1}, {2, 76, 1}, {3, 72, 1}},
        {{0, 77, 1.5}, {1.5, 76, 0.5}, {2, 72, 1}, {3, 69, 1}},
        {{0, 72, 1}, {1, 76, 1}, {2, 79, 1}, {3, 76, 1}},
        {{0, 76, 2}, {2, 71, 1}, {3, 68, 1}},
    }};
    const int bars = 16;
    Synth s(kSampleRate, bars * bar, true, mode);
    {
        // The band plays the same eight bars twice; the lead tune and busier hats join the second time.
        Synth band(kSampleRate, 8 * bar, true, mode);
        for (int b = 0; b < 8; ++b) {
            const Chord& c = chords[b];
            double at = b * bar;
            Pad(band, c, at, bar, 0.10f);
            for (int e = 0; e < 8; ++e) { // eighth-note bass, jumping the octave on the off-beats
                band.Note(I::Bass, c.root + (e % 2 == 1 ? 12 : 0), at + e * beat / 2, beat / 2 * 0.8, 0.34f);
            }
            for (int q = 0; q < 16; ++q) { // sixteenth-note arpeggio over the chord, an octave up
                static constexpr int kOrder[4] = {0, 1, 2, 1};
                int tone = c.tones[kOrder[q % 4]] + 12 + (q % 8 >= 4 ? 12 : 0);
                band.Note(I::Pluck, tone, at + q * beat / 4, beat / 4, 0.10f, q % 2 ? 0.5f : -0.5f);
            }
            for (int k = 0; k < 4; ++k) {
                band.Note(I::Kick, 0, at + k * beat, 0.1, 0.75f);
                band.Note(I::Hat, 0, at + k * beat + beat / 2, 0.05, 0.35f, 0.3f);
            }
            band.Note(I::Snare, 0, at + beat, 0.1, 0.45f);
            band.Note(I::Snare, 0, at + 3 * beat, 0.1, 0.45f);
        }
        s.Layer(band);
    } // the band's buffers go before the echo and the 16-bit copy need room
    for (int b = 8; b < bars; ++b) {
        double at = b * bar;
        for (int k = 0; k < 4; ++k) {
            s.Note(I::Hat, 0, at + k * beat + beat / 4, 0.05, 0.16f, -0.3f);
            s.Note(I::Hat, 0, at + k * beat + 3 * beat / 4, 0.05, 0.16f, -0.3f);
        }
        Melody(s, I::Lead, tune[b % 8], at, beat, 0.20f, 0.1f);
    }
    s.Echo(3 * beat / 4, 0.35f, 0.22f);
    return s.Clip("game music", 0.8f);
}

std::shared_ptr<const AudioClip> Music::Menu(Synth::Mode mode) {
    const double beat = 60.0 / 90.0, bar = 4 * beat;
    const std::array<Chord, 4> chords{{
        {45, {57, 60, 64, 67}}, // Am7
        {41, {57, 60, 64, 65}}, // Fmaj7
        {48, {55, 59, 60, 64}}, // Cmaj7
        {43, {55, 59, 62, 64}}, // G6
    }};
    const std::array<std::vector<Step>, 4> tune{{
        {{0, 76, 1.5}, {1.5, 72, 0.5}, {2, 74, 2}},
        {{0, 72, 1.5}, {1.5, 69, 0.5}, {2, 76, 2}},
        {{0, 79, 1.5}, {1.5, 76, 0.5}, {2, 71, 2}},
        {{0, 74, 1}, {1, 71, 1}, {2, 67, 2}},
    }};
    const int bars = 12;
    Synth s(kSampleRate, bars * bar, true, mode);
    {
        // The band's four bars come round three times: alone, with a bell tune, then with the lead.
        Synth band(kSampleRate, 4 * bar, true, mode);
        for (int b = 0; b < 4; ++b) {
            const Chord& c = chords[b];
            double at = b * bar;
            Pad(band, c, at, bar, 0.09f);
            band.Note(I::Bass, c.root, at, 2 * beat, 0.30f);
            band.Note(I::Bass, c.root + 7, at + 2.5 * beat, beat, 0.22f);
            for (int e = 0; e < 8; ++e) { // a slow broken chord on the bells
                static constexpr int kOrder[8] = {0, 2, 1, 3, 2, 1, 3, 2};
                int tone = c.tones[kOrder[e] % ToneCount(c)] + 12;
                band.Note(I::Bell, tone, at + e * beat / 2, beat / 2, 0.07f, e % 2 ? 0.6f : -0.6f);
            }
            band.Note(I::Kick, 0, at, 0.1, 0.45f);
            band.Note(I::Kick, 0, at + 2 * beat, 0.1, 0.35f);
            for (int k = 0; k < 4; ++k) {
                band.Note(I::Hat, 0, at + k * beat + beat / 2, 0.05, 0.14f, 0.4f);
            }
        }
        s.Layer(band);
    } // the band's buffers go before the echo and the 16-bit copy need room
    for (int b = 4; b < bars; ++b) {
        Melody(s, b >= 8 ? I::Lead : I::Bell, tune[b % 4], b * bar, beat, b >= 8 ? 0.14f : 0.16f, -0.1f);
    }
    s.Echo(beat, 0.45f, 0.3f);
    return s.Clip("menu music", 0.75f);
}

} // namespace zintor
