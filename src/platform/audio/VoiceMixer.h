#pragma once

#include "platform/audio/MixSnapshot.h"
#include "platform/audio/SampleRing.h"
#include "platform/audio/TripleBuffer.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zintor {

/// The real-time half of the mixer. The main thread fills and publishes a MixSnapshot once a frame; the
/// audio thread (or, headless, the main thread) calls Render, which never locks, waits or allocates. It
/// resamples each voice by pitch x clip rate / device rate with cubic interpolation, smooths volume and
/// pitch changes over a few milliseconds so they never click, fades a fresh play in over 1.5 ms and a
/// voice that is cut off out over 3 ms, and limits the sum softly so it never clips. It keeps the latest 512
/// samples of channel 0 for the spectrum and can copy everything it renders into a ring for recording.
class VoiceMixer {
public:
    static constexpr int kSpectrumWindow = 512;
    /// Pitch at or below this is silent and holds its place; from it up to kFullPitch the voice fades in,
    /// so that a pitch falling towards 0 falls to silence rather than droning on far below its key.
    static constexpr float kSilentPitch = 0.02f;
    static constexpr float kFullPitch = 0.1f;

    /// sampleRate is the device's; the recording ring holds captureSeconds of output.
    explicit VoiceMixer(int sampleRate, double captureSeconds = 2.0);

    int SampleRate() const { return sampleRate; }

    // --- Main thread ---------------------------------------------------------------------------------
    MixSnapshot& Back() { return snapshots.Back(); }
    void Publish() { snapshots.Publish(); }
    /// The latest 512 rendered samples of channel 0, oldest first.
    const std::array<float, kSpectrumWindow>& LatestWindow() { return windows.Acquire(); }
    /// Copy rendered output (interleaved stereo) into Capture() from now on, or stop.
    void SetCapturing(bool on) { capturing.store(on, std::memory_order_release); }
    SampleRing& Capture() { return capture; }
    /// (generation << 32 | play serial) of the play that the voice is on, and of the latest play that
    /// ran off the end of its clip.
    uint64_t CurrentPlay(int voice) const { return reports[voice].current.load(std::memory_order_acquire); }
    uint64_t EndedPlay(int voice) const { return reports[voice].ended.load(std::memory_order_acquire); }
    /// Where the voice is in its clip, in clip frames.
    double Position(int voice) const { return reports[voice].position.load(std::memory_order_relaxed); }
    /// Frames rendered since construction; a recording holds every frame counted here while it ran.
    uint64_t FramesRendered() const { return framesRendered.load(std::memory_order_acquire); }

    // --- Audio thread --------------------------------------------------------------------------------
    /// Mixes frames frames of interleaved stereo into out (overwriting it).
    void Render(float* out, int frames) noexcept;
    /// Moves every voice on by frames frames as Render would, without making a sound: the same positions,
    /// glides and ends, sample for sample, so a play that nobody hears still ends on the very sample it
    /// would have. Fade-outs of cut-off plays are dropped and the spectrum's window falls silent.
    void Advance(int frames) noexcept;
    /// Whether Capture() is being filled.
    bool Capturing() const { return capturing.load(std::memory_order_acquire); }
    /// Counts the windows published, so a reader can tell whether a new one came.
    uint64_t WindowsPublished() const { return windowsPublished.load(std::memory_order_acquire); }

private:
    struct Tail {
        const AudioClip* clip = nullptr;
        double position = 0;
        float step = 0;
        float gain = 0;
        bool loop = false;
        int framesLeft = 0;
    };
    struct Voice {
        uint32_t generation = 0;
        uint32_t serial = 0;
        const AudioClip* clip = nullptr;
        double position = 0;
        float gain = 0;
        float pitch = 0;
        bool ended = true;
        int attackLeft = 0; // frames of the fade-in of a fresh play still to come
        Tail tail;
    };
    struct Report {
        std::atomic<uint64_t> current{0};
        std::atomic<uint64_t> ended{0};
        std::atomic<double> position{0};
    };

    void Follow(int index, const VoiceParams& params, float listener);
    /// kAudible false: the voice's arithmetic only (out is not touched).
    template <bool kAudible>
    void RenderVoice(int index, const VoiceParams& params, float listener, float* out, int frames);
    void RenderTail(Tail& tail, float* out, int frames);
    void Finish(float* out, int frames);
    float TargetGain(const VoiceParams& params, float listener) const;
    static uint64_t Token(uint32_t generation, uint32_t serial) {
        return static_cast<uint64_t>(generation) << 32 | serial;
    }

    int sampleRate;
    float gainSmoothing; // per-sample one-pole coefficients
    float pitchSmoothing;
    float gainMinStep;
    int tailFrames;
    int attackFrames;
    TripleBuffer<MixSnapshot> snapshots;
    TripleBuffer<std::array<float, kSpectrumWindow>> windows;
    std::array<Voice, kMaxVoices> voices{};
    int liveVoices = 0; // every voice from this one on has generation 0 (owned by no source)
    std::array<Report, kMaxVoices> reports{};
    std::array<float, kSpectrumWindow> history{};
    int historyAt = 0;
    bool windowHeard = false; // history holds sound rendered since the window last fell silent
    std::atomic<uint64_t> windowsPublished{0};
    SampleRing capture;
    std::atomic<bool> capturing{false};
    std::atomic<uint64_t> framesRendered{0};
};

} // namespace zintor
