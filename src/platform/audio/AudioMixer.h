#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/FrequencyAnalyser.h"
#include "platform/audio/MixSnapshot.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/core/EngineSystem.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zintor {

class AudioSource;
class Log;

/// The audio system: plays every AudioSource through one device, holds the process-wide listener volume,
/// gives the spectrum of what was mixed, and can record all of it. Add it with Engine::AddSystem; sources
/// find it by themselves. At the end of each frame (Present) it hands the sources' state to the mixing
/// thread in one lock-free step, so what a component did during a frame is heard together; a headless
/// device mixes that frame's duration of sound right there.
class AudioMixer : public EngineSystem {
public:
    static constexpr int kSpectrumBins = FrequencyAnalyser::kBins;

    /// Starts the device at once. log receives warnings (recording failures, lost samples).
    AudioMixer(std::unique_ptr<AudioDevice> device, Log& log);
    ~AudioMixer() override;

    /// The listener volume, 0..1 (clamped): multiplies every source that does not ignore it.
    void SetListenerVolume(float volume);
    float ListenerVolume() const { return listenerVolume; }

    /// Magnitudes of 256 frequency bins of the latest 512 mixed samples of channel 0, rectangular
    /// window; bin k is centred on k x SampleRate() / 512 Hz. Updated at the start of each frame; a
    /// headless mixer that records nothing mixes nothing, and its spectrum is that of silence.
    const std::array<float, kSpectrumBins>& Spectrum() const { return spectrum; }
    /// Changes whenever Spectrum() does (once per analysed window), so readers can keep what they
    /// worked out from the last one.
    uint64_t SpectrumVersion() const { return windowsAnalysed; }

    /// Copies everything mixed from now on into sink, in order and without gaps (on the main thread, once
    /// a frame). A sink already recording is finished first.
    void RecordTo(std::unique_ptr<AudioSink> sink);
    /// Writes out what is still queued and finishes the sink; false with the reason in error when the
    /// sink failed. True when nothing was recording.
    bool StopRecording(std::string& error);

    /// The device's frames per second.
    int SampleRate() const { return voices->SampleRate(); }
    const AudioDevice& Device() const { return *device; }
    /// Frames mixed since the mixer started.
    uint64_t FramesMixed() const { return voices->FramesRendered(); }

    void BeginFrame(Engine& engine) override;
    void Present(Engine& engine) override;

private:
    friend class AudioSource;
    struct RetiredClip {
        std::shared_ptr<const AudioClip> clip;
        uint64_t releaseAtFrame;
    };

    /// A voice for source, or -1 (with a warning) when all are taken.
    int Attach(AudioSource& source);
    void Detach(int slot);
    VoiceMixer& Voices() { return *voices; }

    void PublishSources();
    void DrainRecording();
    void ReleaseRetiredClips();

    Log& log;
    std::unique_ptr<VoiceMixer> voices;
    std::unique_ptr<AudioDevice> device;
    FrequencyAnalyser analyser;
    std::array<float, kSpectrumBins> spectrum{};
    uint64_t windowsAnalysed = 0;
    std::array<AudioSource*, kMaxVoices> sources{};
    int slotsTaken = 0; ///< one past the highest slot a source has ever had
    // The clip each voice had in the last snapshot; a clip leaving a voice is kept a while longer, as the
    // audio thread may still be reading it.
    std::array<std::shared_ptr<const AudioClip>, kMaxVoices> published{};
    std::vector<RetiredClip> retired;
    uint32_t nextGeneration = 1;
    float listenerVolume = 1;
    std::unique_ptr<AudioSink> sink;
    std::unique_ptr<float[]> drained; // a second's worth, written only while recording
    size_t drainedSize = 0;
    size_t droppedReported = 0;
};

} // namespace zintor
