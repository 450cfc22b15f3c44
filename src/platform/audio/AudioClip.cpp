/*
 * Builds 16-bit PCM clips that are either complete when constructed or start pending and are
 * filled later, possibly by another thread. Both paths go through Take, which checks the format
 * and sets the sample fields, and only then is the ready flag stored with release order. A reader
 * that sees the flag through IsReady's acquire load therefore also sees the finished samples.
 * Waiters sleep on a condition variable until Fill sets the flag.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

namespace zintor {

AudioClip::AudioClip(std::string name, std::vector<int16_t> data, int channels, int sampleRate)
    : name(std::move(name)) {
    Take(std::move(data), channels, sampleRate);
    ready.store(true, std::memory_order_release);
}

void AudioClip::Take(std::vector<int16_t> data, int c, int rate) {
    // Both checks run before any member changes, so a throw from Fill leaves the clip pending.
    if (c != 1 && c != 2) {
        throw std::invalid_argument("audio clip \"" + name + "\": channels must be 1 or 2, not " +
                                    std::to_string(c));
    }
    if (rate < 1 || rate > 384000) {
        throw std::invalid_argument("audio clip \"" + name + "\": sample rate " + std::to_string(rate) +
                                    " Hz is out of range");
    }
    samples = std::move(data);
    channels = c;
    sampleRate = rate;
    frames = samples.size() / static_cast<size_t>(channels);
    // Drops a partial last frame: 5 stereo samples give 2 frames, so 4 samples stay.
    samples.resize(frames * static_cast<size_t>(channels));
}

void AudioClip::Fill(std::vector<int16_t> data, int c, int rate) {
    if (IsReady()) {
        throw std::logic_error("audio clip \"" + name + "\" was filled already");
    }
    Take(std::move(data), c, rate);
    {
        // Without the lock, a waiter that had just found the flag unset could miss the
        // notification and sleep on.
        std::lock_guard<std::mutex> hold(readyLock);
        ready.store(true, std::memory_order_release);
    }
    readyChanged.notify_all();
}

void AudioClip::Fill(const AudioClip& made) {
    made.WaitUntilReady();
    if (IsReady()) {
        throw std::logic_error("audio clip \"" + name + "\" was filled already");
    }
    // Written before the flag is set below, so whoever sees the clip ready sees this name too.
    name = made.name;
    Fill(made.samples, made.channels, made.sampleRate);
}

void AudioClip::WaitUntilReady() const {
    if (IsReady()) {
        return;
    }
    // Called before the lock is taken, so the hook may fill the clip on this same thread; the wait
    // below then returns at once.
    if (beforeWaiting) {
        beforeWaiting();
    }
    std::unique_lock<std::mutex> hold(readyLock);
    readyChanged.wait(hold, [this] { return IsReady(); });
}

int16_t AudioClip::ToPcm(float sample) {
    // std::fmin, std::fmax and std::lround, worked out inline with the very same results (every float
    // was checked), and without a branch the samples decide: the start converts every composed sample.
    float clamped = std::isnan(sample) ? 0.0f : (sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample));
    float scaled = clamped * kFullScale;
    int whole = static_cast<int>(scaled); // towards zero
    // Exact: a float and its whole part differ by less than one and share their sign.
    float rest = scaled - static_cast<float>(whole);
    // For -0.5, scaled is -16383.5, whole -16383 and rest -0.5, which gives -16384.
    whole += int(rest >= 0.5f) - int(rest <= -0.5f); // halves away from zero, as lround
    return static_cast<int16_t>(whole);
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, const std::vector<float>& samples,
                                                   int channels, int sampleRate) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = ToPcm(samples[i]);
    }
    return FromPcm(std::move(name), std::move(pcm), channels, sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::FromPcm(std::string name, std::vector<int16_t> samples,
                                                    int channels, int sampleRate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, size_t frames, int channels,
                                                   int sampleRate) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<int16_t>{}, channels, sampleRate);
    // The constructor checked the format and counted 0 frames from the empty data, so the length
    // is set afterwards.
    clip->frames = frames;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Pending(std::function<void()> beforeWaiting) {
    auto clip = std::make_shared<AudioClip>();
    clip->beforeWaiting = std::move(beforeWaiting);
    return clip;
}

} // namespace zintor
