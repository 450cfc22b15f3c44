#include "content/Synth.h"

#include "platform/core/MathUtil.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zintor {

namespace {

// Removes the step of a naive sawtooth at its wrap, so bright notes do not alias into noise.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// One cycle of a waveform as a table, read with linear interpolation at a phase in cycles. The music
// needs millions of sines; the table's error (under 1e-6 for a sine) is far below anything audible.
class WaveTable {
public:
    template <class Shape> explicit WaveTable(Shape shape) {
        for (int i = 0; i <= kSize; ++i) {
            table[i] = shape(static_cast<float>(i) / kSize);
        }
    }
    float operator()(float cycles) const {
        // Truncation instead of std::floor, which is a library call on baseline x86-64.
        auto whole = static_cast<int>(cycles);
        float wrapped = cycles - static_cast<float>(whole);
        float f = (wrapped < 0.0f ? wrapped + 1.0f : wrapped) * kSize;
        auto i = static_cast<int>(f);
        return table[i] + (table[i + 1] - table[i]) * (f - static_cast<float>(i));
    }

private:
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> table;
};

const WaveTable& Sine() {
    static const WaveTable sine([](float x) { return std::sin(kTwoPi * x); });
    return sine;
}

// The lead's tone: a sine phase-modulated by itself, a fixed shape, so one cycle serves every note.
const WaveTable& LeadWave() {
    static const WaveTable lead([](float x) { return std::sin(kTwoPi * x + 0.8f * std::sin(kTwoPi * x)); });
    return lead;
}

struct Saw {
    float phase = 0, dt = 0;
    float Next() {
        float v = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.0f) {
            phase -= 1.0f;
        }
        return v;
    }
};

// A gentle two-pole low-pass: two one-pole stages.
struct LowPass {
    float a = 0, s1 = 0, s2 = 0;
    void SetCutoff(float hz, int rate) { a = 1.0f - std::exp(-kTwoPi * hz / static_cast<float>(rate)); }
    float Next(float x) {
        s1 += a * (x - s1);
        s2 += a * (s1 - s2);
        return s2;
    }
};

struct Shape {
    float attack, decay, sustain, release; // seconds, seconds, level, seconds
};

Shape ShapeOf(Synth::Instrument instrument) {
    switch (instrument) {
    case Synth::Instrument::Bass:
        return {0.005f, 0.18f, 0.55f, 0.05f};
    case Synth::Instrument::Pad:
        return {0.35f, 0.6f, 0.8f, 0.6f};
    case Synth::Instrument::Pluck:
        return {0.003f, 0.22f, 0.0f, 0.08f};
    case Synth::Instrument::Lead:
        return {0.02f, 0.25f, 0.7f, 0.15f};
    default:
        return {0.002f, 0.9f, 0.0f, 0.6f}; // bell
    }
}

float Envelope(const Shape& s, float t, float gate) {
    auto held = [&](float u) {
        if (u < s.attack) {
            return u / s.attack;
        }
        float d = (u - s.attack) / s.decay;
        return s.sustain + (1.0f - s.sustain) * std::exp(-3.0f * d);
    };
    if (t < gate) {
        return held(t);
    }
    return held(gate) * std::max(0.0f, 1.0f - (t - gate) / s.release);
}

} // namespace

Synth::Synth(int sampleRate, double seconds, bool loops, Mode mode)
    : sampleRate(sampleRate), frames(std::max<size_t>(1, static_cast<size_t>(seconds * sampleRate))),
      loops(loops), composes(mode == Mode::Compose), mix(composes ? 2 * frames : 0) {}

float Synth::Frequency(int midiNote) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

float Synth::Noise() {
    noiseState = noiseState * 1664525u + 1013904223u;
    return static_cast<float>(noiseState >> 8) / 8388608.0f - 1.0f;
}

void Synth::Note(Instrument instrument, int midiNote, double start, double length, float gain, float pan) {
    if (!composes) {
        return;
    }
    auto gate = static_cast<int>(length * sampleRate);
    Add(Render(instrument, midiNote, gate), static_cast<int64_t>(start * sampleRate), gain, pan);
}

const std::vector<float>& Synth::Render(Instrument instrument, int midiNote, int gateFrames) {
    bool drum =
        instrument == Instrument::Kick || instrument == Instrument::Snare || instrument == Instrument::Hat;
    if (instrument == Instrument::Bell) {
        // A bell rings out the same however long it is held, so one rendering per pitch serves all.
        gateFrames = sampleRate / 4;
    }
    Key key{static_cast<int>(instrument), drum ? 0 : midiNote, drum ? 0 : gateFrames};
    auto found = rendered.find(key);
    if (found != rendered.end()) {
        return found->second;
    }
    std::vector<float> sound =
        drum ? RenderDrum(instrument) : RenderTone(instrument, Frequency(midiNote), gateFrames);
    return rendered.emplace(key, std::move(sound)).first->second;
}

std::vector<float> Synth::RenderTone(Instrument instrument, float hz, int gateFrames) {
    const Shape shape = ShapeOf(instrument);
    const auto rate = static_cast<float>(sampleRate);
    const float gate = static_cast<float>(gateFrames) / rate;
    const float tailSeconds = shape.release; // the release ends at silence
    std::vector<float> out(static_cast<size_t>(gateFrames + static_cast<int>(tailSeconds * rate)));
    // Detuned saws for warmth; the count and filter give each instrument its colour.
    const float detune[3] = {1.0f, 1.0035f, 0.9965f};
    int sawCount = instrument == Instrument::Pad ? 2 : (instrument == Instrument::Bass ? 2 : 1);
    Saw saws[3];
    for (int k = 0; k < 3; ++k) {
        saws[k].dt = hz * detune[k] / rate;
        saws[k].phase = 0.31f * static_cast<float>(k);
    }
    LowPass filter;
    float baseCutoff =
        instrument == Instrument::Pad ? 1400.0f : (instrument == Instrument::Bass ? 500.0f : 2600.0f);
    const WaveTable& sine = Sine();
    const WaveTable& lead = LeadWave();
    constexpr size_t kBlock = 16; // the envelope is exact at block edges and linear between them
    const bool fm = instrument == Instrument::Bell || instrument == Instrument::Lead;
    const float ratio = instrument == Instrument::Bell ? 3.5f : 1.0f;
    float envelopeNow = Envelope(shape, 0.0f, gate);
    double cycles = 0;
    for (size_t blockStart = 0; blockStart < out.size(); blockStart += kBlock) {
        size_t blockEnd = std::min(out.size(), blockStart + kBlock);
        float envelopeNext = Envelope(shape, static_cast<float>(blockEnd) / rate, gate);
        float slope = (envelopeNext - envelopeNow) / static_cast<float>(kBlock);
        float t0 = static_cast<float>(blockStart) / rate;
        if (fm) {
            // Two-operator FM: a sine modulated by a sine; the bell's brightness dies away with time.
            bool bell = instrument == Instrument::Bell;
            // High bells get less modulation, so their sidebands stay well below half the sample rate.
            float depth = 2.5f * std::exp(-4.0f * t0) * std::min(1.0f, 700.0f / hz) / kTwoPi;
            float vibrato = bell ? 1.0f : 1.0f + 0.004f * sine(5.0f * t0);
            float step = hz * vibrato / rate;
            for (size_t i = blockStart; i < blockEnd; ++i) {
                auto c = static_cast<float>(cycles);
                float env = envelopeNow + slope * static_cast<float>(i - blockStart);
                out[i] = env * (bell ? sine(c + depth * sine(ratio * c)) : lead(c));
                cycles += step;
                if (cycles >= 1.0) {
                    cycles -= 1.0;
                }
            }
        } else {
            // The filter opens with the note and closes as it decays: a pluck, not a buzz.
            filter.SetCutoff(std::min(baseCutoff * (0.6f + 1.6f * envelopeNow), 0.4f * rate), sampleRate);
            for (size_t i = blockStart; i < blockEnd; ++i) {
                float env = envelopeNow + slope * static_cast<float>(i - blockStart);
                float v = 0;
                for (int k = 0; k < sawCount; ++k) {
                    v += saws[k].Next();
                }
                out[i] = env * filter.Next(v / static_cast<float>(sawCount));
            }
        }
        envelopeNow = envelopeNext;
    }
    return out;
}

std::vector<float> Synth::RenderDrum(Instrument instrument) {
    const auto rate = static_cast<float>(sampleRate);
    float seconds =
        instrument == Instrument::Kick ? 0.35f : (instrument == Instrument::Snare ? 0.22f : 0.06f);
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    float phase = 0, previous = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        if (instrument == Instrument::Kick) {
            float hz = 45.0f + 110.0f * std::exp(-30.0f * t);
            phase += kTwoPi * hz / rate;
            out[i] = std::sin(phase) * std::exp(-9.0f * t) * std::min(1.0f, t * 2000.0f);
        } else if (instrument == Instrument::Snare) {
            phase += kTwoPi * 185.0f / rate;
            float noise = Noise();
            float bright = noise - previous; // a first difference: hiss without the rumble
            previous = noise;
            out[i] = (0.55f * bright * std::exp(-16.0f * t) + 0.5f * std::sin(phase) * std::exp(-25.0f * t));
        } else {
            float noise = Noise();
            out[i] = 0.6f * (noise - previous) * std::exp(-70.0f * t);
            previous = noise;
        }
    }
    return out;
}

void Synth::Add(const std::vector<float>& mono, int64_t start, float gain, float pan) {
    float l = gain * std::sqrt(0.5f * (1.0f - pan)), r = gain * std::sqrt(0.5f * (1.0f + pan));
    auto n = static_cast<int64_t>(frames);
    int64_t at = ((start % n) + n) % n;
    if (!loops && (start < 0 || start >= n)) {
        return;
    }
    size_t done = 0;
    while (done < mono.size()) {
        size_t run = std::min(mono.size() - done, static_cast<size_t>(n - at));
        float* __restrict out = mix.data() + 2 * at;
        const float* __restrict in = mono.data() + done;
        for (size_t i = 0; i < run; ++i) {
            out[2 * i] += in[i] * l;
            out[2 * i + 1] += in[i] * r;
        }
        done += run;
        at = 0;
        if (!loops) {
            return;
        }
    }
}

void Synth::Sweep(double start, double length, float fromHz, float toHz, float gain, float pan) {
    if (!composes) {
        return;
    }
    const WaveTable& sine = Sine();
    const auto rate = static_cast<float>(sampleRate);
    std::vector<float> out(static_cast<size_t>(length * sampleRate));
    const auto count = static_cast<float>(out.size());
    // An exponential glide: the frequency changes by the same ratio every sample.
    const float glide = std::pow(toHz / fromHz, 1.0f / count);
    float hz = fromHz, cycles = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float left = 1.0f - static_cast<float>(i) / count;
        float env = std::min(1.0f, static_cast<float>(i) / (0.01f * rate)) * left * std::sqrt(left);
        // A sine with a little of its octave and twelfth: round, yet it cuts through the music.
        out[i] = env * (sine(cycles) + 0.3f * sine(2.0f * cycles) + 0.12f * sine(3.0f * cycles));
        cycles += hz / rate;
        if (cycles >= 1.0f) {
            cycles -= 1.0f;
        }
        hz *= glide;
    }
    Add(out, static_cast<int64_t>(start * sampleRate), gain, pan);
}

void Synth::Rumble(float gain, int cycles) {
    if (!composes) {
        return;
    }
    // Filtered noise runs on past the loop's end; that continuation is faded in over the loop's start,
    // so the end flows into the start without a step.
    const size_t overlap = std::min(frames, static_cast<size_t>(sampleRate / 20));
    LowPass lowL, lowR;
    lowL.SetCutoff(180.0f, sampleRate);
    lowR.SetCutoff(180.0f, sampleRate);
    std::vector<float> l(frames + overlap), r(frames + overlap);
    for (size_t i = 0; i < frames / 4; ++i) { // settle the filters first
        lowL.Next(Noise());
        lowR.Next(Noise());
    }
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = lowL.Next(Noise());
        r[i] = lowR.Next(Noise());
    }
    for (size_t i = 0; i < overlap; ++i) {
        float in = static_cast<float>(i) / static_cast<float>(overlap);
        l[i] = l[i] * in + l[frames + i] * (1.0f - in);
        r[i] = r[i] * in + r[frames + i] * (1.0f - in);
    }
    for (size_t i = 0; i < frames; ++i) {
        float swell = 0.75f + 0.25f * std::sin(kTwoPi * static_cast<float>(cycles) * static_cast<float>(i) /
                                               static_cast<float>(frames));
        mix[2 * i] += gain * swell * l[i];
        mix[2 * i + 1] += gain * swell * r[i];
    }
}

void Synth::Layer(const Synth& part) {
    if (!composes) {
        return;
    }
    for (size_t at = 0; at < mix.size(); at += part.mix.size()) {
        size_t run = std::min(part.mix.size(), mix.size() - at);
        float* __restrict out = mix.data() + at;
        const float* __restrict in = part.mix.data();
        for (size_t i = 0; i < run; ++i) {
            out[i] += in[i];
        }
    }
}

void Synth::Echo(double delay, float feedback, float wet) {
    if (!composes) {
        return;
    }
    size_t d = static_cast<size_t>(delay * sampleRate) % frames;
    if (d == 0) {
        return;
    }
    // Delay lines one echo long. The first lap round the loop only fills them, so that on the second
    // the echoes of the loop's end reach its start, as they will when it loops.
    std::vector<float> lineL(d, 0.0f), lineR(d, 0.0f);
    // Echoes older than a dozen rounds have died away, so the first lap need only cover the loop's end.
    const size_t warmUp = std::min(frames / d, size_t{12}) * d;
    for (int lap = 0; lap < 2; ++lap) {
        size_t from = lap == 0 ? frames - warmUp : 0;
        // Indices count on across both laps, so an echo of the loop's end lands d frames into its start.
        for (size_t i = from, k = (lap * frames + from) % d; i < frames; ++i, k = (k + 1 == d ? 0 : k + 1)) {
            float dry = 0.5f * (mix[2 * i] + mix[2 * i + 1]);
            float echoL = lineL[k], echoR = lineR[k];
            // Ping-pong: what comes out on the left goes back in on the right, and the other way round.
            lineL[k] = dry + feedback * echoR;
            lineR[k] = feedback * echoL;
            if (lap == 1) {
                mix[2 * i] += wet * echoL;
                mix[2 * i + 1] += wet * echoR;
            }
        }
    }
}

std::vector<float> Synth::Finish(float peak) {
    float loudest = 1e-9f;
    for (float v : mix) {
        loudest = std::max(loudest, std::fabs(v));
    }
    float scale = peak / loudest;
    for (float& v : mix) {
        v *= scale;
    }
    if (!loops) {
        size_t fade = std::min(frames, static_cast<size_t>(0.03 * sampleRate));
        for (size_t i = 0; i < fade; ++i) {
            float g = static_cast<float>(i) / static_cast<float>(fade);
            mix[2 * (frames - 1 - i)] *= g;
            mix[2 * (frames - 1 - i) + 1] *= g;
        }
    }
    return std::move(mix);
}

std::shared_ptr<const AudioClip> Synth::Clip(std::string name, float peak) {
    if (!composes) {
        return AudioClip::Silent(std::move(name), frames, 2, sampleRate);
    }
    return AudioClip::Create(std::move(name), Finish(peak), 2, sampleRate);
}

} // namespace zintor
