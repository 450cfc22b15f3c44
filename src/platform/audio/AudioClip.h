#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zintor {

/// A sound in memory: 16-bit PCM, mono or stereo (interleaved L, R), at any sample rate. Immutable once
/// made and shared by every source that plays it; the mixer resamples it to the device's rate as it
/// plays, so a clip need not be made at the device's rate.
///
/// A clip can also be made pending while its samples are composed on another thread: Fill hands them
/// over once. Until then nothing but IsReady may be read; AudioSource::Play waits for a pending clip,
/// so sources may hold one from the start.
class AudioClip {
public:
    /// Full scale: a sample of 32767 plays as 1.0.
    static constexpr float kFullScale = 32767.0f;

    /// Takes interleaved samples in -1..1 (clamped), stored as 16-bit with rounding to the nearest
    /// step. channels is 1 or 2 and sampleRate 1..384000 Hz; a partial last frame is dropped. Throws
    /// std::invalid_argument on a bad channel count or rate.
    static std::shared_ptr<const AudioClip> Create(std::string name, const std::vector<float>& samples,
                                                   int channels, int sampleRate);
    /// The same, from samples already in 16-bit steps.
    static std::shared_ptr<const AudioClip> FromPcm(std::string name, std::vector<int16_t> samples,
                                                    int channels, int sampleRate);
    /// frames frames of silence that stores no samples: the length of a sound that nobody will hear, so
    /// that its plays still start and end on the same sample as the composed sound's would. Throws as
    /// Create does.
    static std::shared_ptr<const AudioClip> Silent(std::string name, size_t frames, int channels,
                                                   int sampleRate);
    /// A clip whose name and samples come later, through Fill. beforeWaiting (if given) is called on the
    /// waiting thread whenever someone is about to wait for them: a composer held back until a sound is
    /// needed begins then.
    static std::shared_ptr<AudioClip> Pending(std::function<void()> beforeWaiting = nullptr);
    /// 16-bit steps of a float sample (clamped to -1..1).
    static int16_t ToPcm(float sample);

    AudioClip() = default;
    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate);

    /// Gives a pending clip its samples (same rules as Create), from any thread, once; wakes everyone
    /// waiting. Throws std::invalid_argument as Create does, or std::logic_error when already filled.
    void Fill(std::vector<int16_t> samples, int channels, int sampleRate);
    /// Fills a pending clip with a copy of made's name and samples.
    void Fill(const AudioClip& made);
    /// Whether the samples are there (always, for a clip made by Create).
    bool IsReady() const { return ready.load(std::memory_order_acquire); }
    /// Blocks until IsReady.
    void WaitUntilReady() const;

    const std::string& Name() const { return name; }
    int Channels() const { return channels; }
    /// Samples per second per channel.
    int SampleRate() const { return sampleRate; }
    /// Frames (one sample per channel each).
    size_t Frames() const { return frames; }
    /// Length in seconds at pitch 1.
    double Length() const { return static_cast<double>(frames) / sampleRate; }
    /// Whether the samples are stored: false for a Silent clip (and one of no frames), whose Data is empty.
    bool StoresSamples() const { return !samples.empty(); }
    /// Interleaved samples, Frames() x Channels() of them, when StoresSamples.
    const int16_t* Data() const { return samples.data(); }
    /// One sample as a float, -1..1 (0 in a clip that stores none).
    float Sample(size_t frame, int channel) const {
        return StoresSamples() ? float(samples[frame * size_t(channels) + size_t(channel)]) / kFullScale
                               : 0.0f;
    }

private:
    void Take(std::vector<int16_t> data, int channels, int sampleRate);

    std::string name;
    std::vector<int16_t> samples;
    int channels = 1;
    int sampleRate = 48000;
    size_t frames = 0;
    std::function<void()> beforeWaiting; // set when made, then only read
    std::atomic<bool> ready{false};
    mutable std::mutex readyLock;
    mutable std::condition_variable readyChanged;
};

} // namespace zintor
