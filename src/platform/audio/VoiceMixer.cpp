#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace zintor {

namespace {

constexpr float kGainSeconds = 0.004f; // volume changes settle within a few milliseconds
constexpr float kPitchSeconds =
    0.015f; // pitch glides a little slower: a jump in pitch is a jump in phase rate
constexpr float kFadeSeconds = 0.008f;    // the longest a fade from full volume to silence takes
constexpr float kAttackSeconds = 0.0015f; // a play starting mid-waveform (a loop) rises over this
constexpr float kTailSeconds = 0.003f;    // a cut-off sound fades out over this instead of stopping dead
constexpr float kInaudible = 1e-5f;
constexpr float kFromPcm = 1.0f / AudioClip::kFullScale;

float Smoothing(float seconds, int rate) {
    return 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(rate)));
}

// Catmull-Rom through four neighbouring samples, at fraction t between b and c.
float Cubic(float a, float b, float c, float d, float t) {
    return b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

float At(const AudioClip& clip, int64_t frame, int channel, bool loop) {
    auto frames = static_cast<int64_t>(clip.Frames());
    if (frame < 0 || frame >= frames) {
        if (!loop) {
            return 0.0f; // silence before the start and after the end
        }
        frame = ((frame % frames) + frames) % frames;
    }
    return float(clip.Data()[frame * clip.Channels() + channel]) * kFromPcm;
}

// Near the clip's ends, where neighbours wrap round (looping) or are silence.
[[gnu::noinline]] void SampleAtEdge(const AudioClip& clip, int64_t i, float t, bool loop, float& left,
                                    float& right) {
    auto side = [&](int c) {
        return Cubic(At(clip, i - 1, c, loop), At(clip, i, c, loop), At(clip, i + 1, c, loop),
                     At(clip, i + 2, c, loop), t);
    };
    left = side(0);
    right = clip.Channels() == 1 ? left : side(1);
}

// The clip's left and right sample at a fractional frame position; mono plays on both sides.
inline void Sample(const AudioClip& clip, double position, bool loop, float& left, float& right) {
    if (!clip.StoresSamples()) {
        left = right = 0.0f; // a silent clip: only its length is there
        return;
    }
    auto i = static_cast<int64_t>(position);
    auto t = static_cast<float>(position - static_cast<double>(i));
    int channels = clip.Channels();
    if (i < 1 || i + 2 >= static_cast<int64_t>(clip.Frames())) {
        SampleAtEdge(clip, i, t, loop, left, right);
        return;
    }
    const int16_t* p = clip.Data() + (i - 1) * channels;
    auto at = [p](int k) { return float(p[k]) * kFromPcm; };
    left = Cubic(at(0), at(channels), at(2 * channels), at(3 * channels), t);
    right =
        channels == 1 ? left : Cubic(at(1), at(channels + 1), at(2 * channels + 1), at(3 * channels + 1), t);
}

// Linear up to the knee, then bends smoothly towards full scale, so loud sums never hard-clip.
float SoftLimit(float x) {
    constexpr float knee = 0.8f;
    float a = std::fabs(x);
    if (!(a > knee)) {
        return std::isnan(x) ? 0.0f : x;
    }
    float bent = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return std::copysign(bent, x);
}

// One step of a glide from value towards target: exponential, but never slower than minStep a sample,
// so it arrives exactly and in a bounded time (a fade to silence really ends).
float Glide(float value, float target, float k, float minStep) {
    float delta = (target - value) * k;
    if (std::fabs(delta) < minStep) {
        delta = std::clamp(target - value, -minStep, minStep);
    }
    return value + delta;
}

// Moves position on by up to n additions of step, to the very bits that n repeated additions give, and
// stops short of limit; returns how many it made. Within one binary magnitude of the position every sum
// rounds to the same grid, so each addition adds the same multiple of the grid: many additions are one
// multiplication. It makes none where that would not hold (a step halfway between two grid points, a sum
// that would reach the next magnitude or limit); the caller adds those one by one.
int JumpAdditions(double& position, double step, int n, double limit) {
    int made = 0;
    while (made < n && std::isnormal(position) && position > 0 && step > 0) {
        int exponent = 0;
        std::frexp(position, &exponent); // position lies in [2^(exponent-1), 2^exponent)
        const double top = std::ldexp(1.0, exponent);
        const double grid = std::ldexp(1.0, exponent - 53);
        const double units = step / grid; // exact: grid is a power of two
        if (units - std::floor(units) == 0.5) {
            break; // a tie: how it rounds depends on the position's last bit
        }
        const double added = std::round(units) * grid;
        if (added == 0) {
            return n; // too small a step to move the position at all
        }
        // Every sum must stay below the next magnitude (with a grid step to spare) and below limit.
        const double room = std::min(top - grid, limit) - position;
        auto k = static_cast<int64_t>(std::floor(room / added)) - 1;
        k = std::min<int64_t>(k, n - made);
        while (k > 0 && !(position + static_cast<double>(k) * added < std::min(top - grid, limit))) {
            --k;
        }
        if (k <= 0) {
            break;
        }
        position += static_cast<double>(k) * added; // exact: both are multiples of grid, the sum below top
        made += static_cast<int>(k);
    }
    return made;
}

float PitchFade(float pitch) {
    return std::clamp(
        (pitch - VoiceMixer::kSilentPitch) / (VoiceMixer::kFullPitch - VoiceMixer::kSilentPitch), 0.0f, 1.0f);
}

} // namespace

VoiceMixer::VoiceMixer(int sampleRate, double captureSeconds)
    : sampleRate(sampleRate), gainSmoothing(Smoothing(kGainSeconds, sampleRate)),
      pitchSmoothing(Smoothing(kPitchSeconds, sampleRate)),
      gainMinStep(1.0f / (kFadeSeconds * static_cast<float>(sampleRate))),
      tailFrames(std::max(1, static_cast<int>(kTailSeconds * static_cast<float>(sampleRate)))),
      attackFrames(std::max(1, static_cast<int>(kAttackSeconds * static_cast<float>(sampleRate)))),
      capture(static_cast<size_t>(captureSeconds * sampleRate) * 2) {}

float VoiceMixer::TargetGain(const VoiceParams& params, float listener) const {
    if (!params.playing) {
        return 0.0f;
    }
    return params.volume * (params.ignoreListener ? 1.0f : listener) * PitchFade(params.pitch);
}

void VoiceMixer::Render(float* out, int frames) noexcept {
    const MixSnapshot& snapshot = snapshots.Acquire();
    std::fill(out, out + 2 * size_t(frames), 0.0f);
    int live = 0;
    for (int v = 0; v < kMaxVoices; ++v) {
        const VoiceParams& params = snapshot.voices[v];
        if (params.generation == 0 && voices[v].generation == 0 && !voices[v].tail.clip) {
            continue;
        }
        Follow(v, params, snapshot.listenerVolume);
        RenderTail(voices[v].tail, out, frames);
        RenderVoice<true>(v, params, snapshot.listenerVolume, out, frames);
        if (voices[v].generation != 0) {
            live = v + 1;
        }
    }
    liveVoices = live;
    Finish(out, frames);
}

void VoiceMixer::Advance(int frames) noexcept {
    const MixSnapshot& snapshot = snapshots.Acquire();
    // Past both the slots in use and the voices still owned, every slot is free on both sides.
    const int limit = std::max(std::clamp(snapshot.usedSlots, 0, kMaxVoices), liveVoices);
    int live = 0;
    for (int v = 0; v < limit; ++v) {
        const VoiceParams& params = snapshot.voices[v];
        if (params.generation == 0 && voices[v].generation == 0) {
            continue;
        }
        Follow(v, params, snapshot.listenerVolume);
        voices[v].tail = Tail{}; // a fade-out is only ever heard
        RenderVoice<false>(v, params, snapshot.listenerVolume, nullptr, frames);
        if (voices[v].generation != 0) {
            live = v + 1;
        }
    }
    liveVoices = live;
    if (windowHeard) {
        // Nothing is heard from here on: the spectrum's window falls silent once.
        history.fill(0.0f);
        windows.Back().fill(0.0f);
        windows.Publish();
        windowsPublished.fetch_add(1, std::memory_order_release);
        windowHeard = false;
    }
    framesRendered.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

// Brings the voice in line with its source's latest requests: a new owner, a new clip, a new play.
void VoiceMixer::Follow(int index, const VoiceParams& params, float listener) {
    Voice& v = voices[index];
    if (params.generation != v.generation) {
        Tail tail = v.tail;
        v = Voice{};
        v.generation = params.generation;
        v.tail = tail;
    }
    bool restart = params.playSerial != v.serial;
    if (!restart && params.clip == v.clip) {
        return;
    }
    if (v.clip && !v.ended && v.gain > kInaudible) {
        double step = v.pitch * v.clip->SampleRate() / static_cast<double>(sampleRate);
        v.tail = Tail{v.clip, v.position, static_cast<float>(step), v.gain, params.loop, tailFrames};
    }
    v.clip = params.clip;
    v.serial = params.playSerial;
    v.position = 0;
    v.ended = !restart || !v.clip;
    // A fresh play starts at its own level and rate; the clip's first samples are its attack.
    v.gain = TargetGain(params, listener);
    v.pitch = params.pitch;
    v.attackLeft = attackFrames;
    reports[index].position.store(0, std::memory_order_relaxed);
    reports[index].current.store(Token(v.generation, v.serial), std::memory_order_release);
}

template <bool kAudible>
void VoiceMixer::RenderVoice(int index, const VoiceParams& params, float listener, float* out, int frames) {
    Voice& v = voices[index];
    float targetGain = TargetGain(params, listener);
    if (!v.clip || v.ended || (targetGain <= kInaudible && v.gain <= kInaudible)) {
        v.gain = targetGain <= kInaudible ? 0.0f : v.gain; // paused or silent: holds its place
        return;
    }
    const AudioClip& clip = *v.clip;
    const double rateRatio = clip.SampleRate() / static_cast<double>(sampleRate);
    const auto length = static_cast<double>(clip.Frames());
    const float targetPitch = params.pitch;
    const bool loop = params.loop;
    // Working copies: out may alias any float, so members would be reloaded after every store.
    float gain = v.gain, pitch = v.pitch;
    double position = v.position;
    int attackLeft = v.attackLeft;
    const float attackStep = 1.0f / static_cast<float>(attackFrames);
    bool ended = false;
    bool coasting = false; // unheard, with gain and pitch settled
    int i = 0;
    for (; i < frames; ++i) {
        const float gainBefore = gain, pitchBefore = pitch;
        gain = Glide(gain, targetGain, gainSmoothing, gainMinStep);
        pitch += (targetPitch - pitch) * pitchSmoothing;
        const bool settled = gain == gainBefore && pitch == pitchBefore;
        if (targetGain == 0.0f && gain <= 0.0f) {
            gain = 0.0f;
            break;
        }
        if constexpr (kAudible) {
            float left = 0, right = 0;
            Sample(clip, position, loop, left, right);
            float level = gain;
            if (attackLeft > 0) {
                level *= 1.0f - static_cast<float>(--attackLeft) * attackStep;
            }
            out[2 * size_t(i)] += left * level;
            out[2 * i + 1] += right * level;
        } else if (attackLeft > 0) {
            --attackLeft;
        }
        position += pitch * rateRatio;
        if (position >= length) {
            if (!loop || length == 0) {
                ended = true;
                break;
            }
            position = std::fmod(position, length);
        }
        if (!kAudible && settled) {
            coasting = true;
            ++i;
            break; // gain and pitch stay as they are: from here on only the position moves
        }
    }
    if constexpr (!kAudible) {
        // The very additions the loop above would make, so that a play ends on the same sample.
        const double step = pitch * rateRatio;
        const int settledAt = i;
        while (coasting && i < frames) {
            i += JumpAdditions(position, step, frames - i, length);
            if (i >= frames) {
                break;
            }
            position += step; // across a magnitude, a tie or the end: one by one
            ++i;
            if (position >= length) {
                if (!loop || length == 0) {
                    ended = true; // the sample that ran off the end was played
                    break;
                }
                position = std::fmod(position, length);
            }
        }
        attackLeft = std::max(0, attackLeft - (i - settledAt));
    }
    if (ended) {
        v.ended = true;
        reports[index].ended.store(Token(v.generation, v.serial), std::memory_order_release);
    }
    v.gain = gain;
    v.pitch = pitch;
    v.position = position;
    v.attackLeft = attackLeft;
    reports[index].position.store(v.position, std::memory_order_relaxed);
}

void VoiceMixer::RenderTail(Tail& tail, float* out, int frames) {
    if (!tail.clip) {
        return;
    }
    const auto length = static_cast<double>(tail.clip->Frames());
    const float fade = tail.gain / static_cast<float>(tailFrames);
    int n = std::min(frames, tail.framesLeft);
    for (int i = 0; i < n; ++i) {
        float left = 0, right = 0;
        Sample(*tail.clip, tail.position, tail.loop, left, right);
        float gain = fade * static_cast<float>(tail.framesLeft - i);
        out[2 * size_t(i)] += left * gain;
        out[2 * i + 1] += right * gain;
        tail.position += tail.step;
        if (tail.position >= length) {
            tail.position = tail.loop ? std::fmod(tail.position, length) : length;
        }
    }
    tail.framesLeft -= n;
    if (tail.framesLeft <= 0) {
        tail = Tail{};
    }
}

void VoiceMixer::Finish(float* out, int frames) {
    for (int i = 0; i < 2 * frames; ++i) {
        out[i] = SoftLimit(out[i]);
    }
    for (int i = 0; i < frames; ++i) {
        history[historyAt] = out[2 * size_t(i)];
        historyAt = (historyAt + 1) % kSpectrumWindow;
    }
    auto& window = windows.Back();
    for (int i = 0; i < kSpectrumWindow; ++i) {
        window[i] = history[(historyAt + i) % kSpectrumWindow];
    }
    windows.Publish();
    windowsPublished.fetch_add(1, std::memory_order_release);
    windowHeard = true;
    if (capturing.load(std::memory_order_acquire)) {
        capture.Push(out, 2 * static_cast<size_t>(frames));
    }
    framesRendered.fetch_add(static_cast<uint64_t>(frames), std::memory_order_release);
}

} // namespace zintor
