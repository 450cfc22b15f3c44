#pragma once

#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace zintor {

/// A small synthesiser for the game's music and effects: notes of a few instruments written into a
/// stereo buffer. A looping buffer takes a note or echo that runs past its end back in at its start, so
/// the loop has no seam; a one-shot buffer cuts them off and fades out its last 30 ms. Equal temperament
/// tuned to A4 = 440 Hz. Each distinct note is rendered once and reused, which keeps composing a whole track
/// at start-up fast.
class Synth {
public:
    enum class Instrument { Bass, Pad, Pluck, Lead, Bell, Kick, Snare, Hat };
    /// Compose: the notes are rendered and mixed. LengthOnly: for a game that nobody hears, only the
    /// sound's length is kept; notes, sweeps and layers are let go unrendered and Clip is silent.
    enum class Mode { Compose, LengthOnly };

    /// seconds of silence at sampleRate, as a loop or a one-shot sound.
    Synth(int sampleRate, double seconds, bool loops = true, Mode mode = Mode::Compose);

    static float Frequency(int midiNote);
    int SampleRate() const { return sampleRate; }
    size_t Frames() const { return frames; }

    /// Plays midiNote (ignored by the drums) from start for length seconds (its release rings on past
    /// that), at gain, panned -1 (left) .. 1 (right).
    void Note(Instrument instrument, int midiNote, double start, double length, float gain, float pan = 0);
    /// A sweep of a soft-edged tone from one frequency to another (exponentially), for effects.
    void Sweep(double start, double length, float fromHz, float toHz, float gain, float pan = 0);
    /// Low rumbling noise whose loudness swells cycles times over the loop, for the rolling sound.
    void Rumble(float gain, int cycles);
    /// Adds part, repeated end to end over this buffer: a looping part of a whole number of bars is
    /// composed once and heard every time round.
    void Layer(const Synth& part);
    /// A ping-pong echo of the whole loop: delay in seconds, feedback 0..1, wet level.
    void Echo(double delay, float feedback, float wet);
    /// The loop, interleaved stereo, scaled so its loudest sample is peak.
    std::vector<float> Finish(float peak);
    /// The finished sound as a stereo clip named name (Finish(peak)); in LengthOnly mode a silent clip
    /// of the same length.
    std::shared_ptr<const AudioClip> Clip(std::string name, float peak);

private:
    using Key = std::tuple<int, int, int>;
    const std::vector<float>& Render(Instrument instrument, int midiNote, int gateFrames);
    std::vector<float> RenderTone(Instrument instrument, float hz, int gateFrames);
    std::vector<float> RenderDrum(Instrument instrument);
    void Add(const std::vector<float>& mono, int64_t start, float gain, float pan);
    float Noise();

    int sampleRate;
    size_t frames;
    bool loops;
    bool composes;
    std::vector<float> mix; // interleaved stereo
    std::map<Key, std::vector<float>> rendered;
    uint32_t noiseState = 0x1234567u;
};

} // namespace zintor
