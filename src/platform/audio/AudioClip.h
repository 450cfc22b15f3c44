#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zintor {

/// A sound in memory: PCM samples as 32-bit floats in -1..1, mono or stereo (interleaved L, R), at any
/// sample rate. Immutable once made and shared by every source that plays it; the mixer resamples it to
/// the device's rate as it plays, so a clip need not be made at the device's rate.
class AudioClip {
public:
    /// Takes interleaved samples. channels is 1 or 2 and sampleRate 1..384000 Hz; a partial last frame is
    /// dropped. Throws std::invalid_argument on a bad channel count or rate.
    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                                   int sampleRate);
    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

    const std::string& Name() const { return name; }
    int Channels() const { return channels; }
    /// Samples per second per channel.
    int SampleRate() const { return sampleRate; }
    /// Frames (one sample per channel each).
    size_t Frames() const { return frames; }
    /// Length in seconds at pitch 1.
    double Length() const { return static_cast<double>(frames) / sampleRate; }
    /// Interleaved samples, Frames() x Channels() of them.
    const float* Data() const { return samples.data(); }

private:
    std::string name;
    std::vector<float> samples;
    int channels;
    int sampleRate;
    size_t frames = 0;
};

} // namespace zintor
