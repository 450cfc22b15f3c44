#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace zintor {

namespace {
// A clip that left a voice is released after this much more sound has been mixed: by then the audio
// thread has long since taken a newer snapshot and finished any fade-out of it.
constexpr double kRetireSeconds = 0.5;
} // namespace

AudioMixer::AudioMixer(std::unique_ptr<AudioDevice> dev, Log& log)
    : log(log), voices(std::make_unique<VoiceMixer>(dev->SampleRate())), device(std::move(dev)) {
    drainedSize = static_cast<size_t>(device->SampleRate()) * 2;
    // Left uninitialised (new without braces), so its pages stay out of memory until a recording
    // writes them.
    drained.reset(new float[drainedSize]);
    device->Start(*voices);
    log.Info("audio: " + device->Describe());
}

AudioMixer::~AudioMixer() {
    // The device stops before the last drain, so no buffer is still being mixed while the sink is
    // finished.
    device->Stop();
    std::string error;
    if (!StopRecording(error)) {
        log.Warning("audio recording: " + error);
    }
}

void AudioMixer::SetListenerVolume(float volume) {
    listenerVolume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::RecordTo(std::unique_ptr<AudioSink> next) {
    std::string error;
    if (!StopRecording(error)) {
        log.Warning("audio recording: " + error);
    }
    sink = std::move(next);
    voices->SetCapturing(sink != nullptr);
}

bool AudioMixer::StopRecording(std::string& error) {
    if (!sink) {
        return true;
    }
    // Capture goes off first, so later buffers add nothing to the queue being emptied.
    voices->SetCapturing(false);
    DrainRecording();
    bool ok = sink->Finish(error);
    sink.reset();
    return ok;
}

int AudioMixer::Attach(AudioSource& source) {
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        if (!sources[slot]) {
            sources[slot] = &source;
            slotsTaken = std::max(slotsTaken, slot + 1);
            source.generation = nextGeneration++;
            if (nextGeneration == 0) {
                nextGeneration = 1; // 0 marks a free voice
            }
            return slot;
        }
    }
    log.Warning("audio: all " + std::to_string(kMaxVoices) + " voices are taken; a source on \"" +
                source.GetObject().Name() + "\" stays silent");
    return -1;
}

void AudioMixer::Detach(int slot) {
    // The clip stays in published until the next PublishSources finds the slot empty and retires
    // it.
    sources[slot] = nullptr;
}

void AudioMixer::BeginFrame(Engine&) {
    // Unheard headless frames publish no window: the spectrum of the last one still holds.
    uint64_t published = voices->WindowsPublished();
    if (published != windowsAnalysed) {
        windowsAnalysed = published;
        analyser.Analyse(voices->LatestWindow(), spectrum);
    }
}

void AudioMixer::Present(Engine& engine) {
    // Publishing comes before Pump so that a headless device mixes this frame's state, and
    // draining after it so that those samples reach the sink in the same frame.
    PublishSources();
    device->Pump(engine.GetTime().RealFrameTime());
    DrainRecording();
    ReleaseRetiredClips();
    size_t dropped = voices->Capture().Dropped();
    if (dropped > droppedReported) {
        // Dropped counts floats, two to a frame: 960 new ones are reported as 480 frames.
        log.Warning("audio recording: " + std::to_string((dropped - droppedReported) / 2) +
                    " frames were lost while the game was stalled");
        droppedReported = dropped;
    }
}

void AudioMixer::PublishSources() {
    MixSnapshot& snapshot = voices->Back();
    snapshot.listenerVolume = listenerVolume;
    snapshot.usedSlots = 0;
    // Past every slot ever taken, every snapshot still holds the free voices it was made with.
    for (int slot = 0; slot < slotsTaken; ++slot) {
        AudioSource* source = sources[slot];
        snapshot.voices[slot] = source ? source->Params() : VoiceParams{};
        if (snapshot.voices[slot].generation != 0) {
            snapshot.usedSlots = slot + 1;
        }
        const std::shared_ptr<const AudioClip>* clip = source ? &source->Clip() : nullptr;
        const AudioClip* now = clip ? clip->get() : nullptr;
        if (published[slot].get() != now) {
            if (published[slot]) {
                uint64_t release = FramesMixed() + static_cast<uint64_t>(kRetireSeconds * SampleRate());
                retired.push_back({std::move(published[slot]), release});
            }
            published[slot] = clip ? *clip : nullptr;
        }
    }
    voices->Publish();
}

void AudioMixer::DrainRecording() {
    if (!sink) {
        return;
    }
    while (size_t n = voices->Capture().Pop(drained.get(), drainedSize)) {
        sink->Write(drained.get(), n / 2);
    }
}

void AudioMixer::ReleaseRetiredClips() {
    uint64_t now = FramesMixed();
    std::erase_if(retired, [now](const RetiredClip& r) { return r.releaseAtFrame <= now; });
}

} // namespace zintor
