#pragma once

#include "harness/TestWorld.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace zintor::test {

/// Keeps everything the mixer produced, for tests to inspect.
class MemorySink : public AudioSink {
public:
    explicit MemorySink(std::vector<float>& out) : out(out) {}
    void Write(const float* stereo, size_t frames) override {
        out.insert(out.end(), stereo, stereo + 2 * frames);
    }
    bool Finish(std::string&) override { return true; }

private:
    std::vector<float>& out;
};

/// A headless world with the audio mixer at 48 kHz recording into `mixed` (interleaved stereo). Frames
/// of 1/60 s mix exactly 800 frames of sound each.
class MixerWorld : public TestWorld {
public:
    static constexpr int kRate = 48000;
    static constexpr int kFramesPerStep = kRate / 60;

    MixerWorld() {
        mixer = engine.AddSystem(
            std::make_unique<AudioMixer>(std::make_unique<HeadlessAudioDevice>(kRate), engine.GetLog()));
        mixer->RecordTo(std::make_unique<MemorySink>(mixed));
    }

    AudioSource* AddSource(const std::shared_ptr<const AudioClip>& clip, const char* name = "Source") {
        auto* source = engine.CreateObject(name)->AddComponent<AudioSource>();
        source->SetClip(clip);
        return source;
    }
    size_t FramesRecorded() const { return mixed.size() / 2; }
    float Left(size_t frame) const { return mixed[2 * frame]; }
    /// Frames from `from` on whose left sample is not silent.
    size_t AudibleFrames(size_t from = 0) const {
        size_t n = 0;
        for (size_t f = from; f < FramesRecorded(); ++f) {
            n += std::fabs(Left(f)) > 1e-6f ? 1 : 0;
        }
        return n;
    }

    AudioMixer* mixer = nullptr;
    std::vector<float> mixed;
};

/// A mono clip of frames samples made by shape(i).
inline std::shared_ptr<const AudioClip> MakeClip(size_t frames, const std::function<float(size_t)>& shape,
                                                 int rate = MixerWorld::kRate) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        samples[i] = shape(i);
    }
    return AudioClip::Create("test clip", std::move(samples), 1, rate);
}

inline std::shared_ptr<const AudioClip> Constant(size_t frames, float value, int rate = MixerWorld::kRate) {
    return MakeClip(
        frames, [value](size_t) { return value; }, rate);
}

inline std::shared_ptr<const AudioClip> Sine(float hz, float amplitude, double seconds,
                                             int rate = MixerWorld::kRate) {
    return MakeClip(
        static_cast<size_t>(seconds * rate),
        [=](size_t i) {
            return amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
        },
        rate);
}

} // namespace zintor::test
