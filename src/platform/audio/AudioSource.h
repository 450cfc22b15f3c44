#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/MixSnapshot.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>

namespace zintor {

class AudioMixer;

/// Plays one clip at a time through the engine's AudioMixer. Changes made during a frame are heard from
/// the end of that frame on. Volume and pitch changes glide over a few milliseconds, so they never click.
/// A source that is not active and enabled is silent and keeps its place. Without an AudioMixer in the
/// engine a source keeps its state but makes no sound.
class AudioSource : public Component {
public:
    /// Sets the clip and stops: Play starts it. nullptr leaves the source silent.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }

    /// 0..1 (clamped).
    void SetVolume(float v);
    float Volume() const { return volume; }
    /// Playback rate, 0..4 (clamped): 2 plays the clip in half the time, an octave up. At or below
    /// VoiceMixer::kSilentPitch the source is silent and holds its place; from there up to
    /// VoiceMixer::kFullPitch it fades in.
    void SetPitch(float p);
    float Pitch() const { return pitch; }
    void SetLoop(bool on) { loop = on; }
    bool Loop() const { return loop; }
    /// When set, the listener volume does not apply to this source (music that the sound switch must
    /// not mute).
    void SetIgnoreListenerVolume(bool on) { ignoreListener = on; }
    bool IgnoreListenerVolume() const { return ignoreListener; }

    /// Starts the clip from its beginning, cutting off (with a fade of a few milliseconds) whatever this
    /// source was playing. A clip still pending (being composed on another thread) is waited for here.
    void Play();
    /// Stops playback and keeps the place; UnPause continues from it.
    void Pause();
    void UnPause();
    /// Stops playback; the next Play starts from the beginning anyway.
    void Stop();

    /// Playing, not paused, and not yet past the end of a clip that does not loop.
    bool IsPlaying() const;
    /// Seconds into the clip at its own rate (as last mixed).
    double Time() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class AudioMixer;
    VoiceParams Params() const;
    uint64_t PlayToken() const { return static_cast<uint64_t>(generation) << 32 | playSerial; }

    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool ignoreListener = false;
    bool playing = false;
    uint32_t playSerial = 0;
    AudioMixer* mixer = nullptr;
    int slot = -1;
    uint32_t generation = 0;
};

} // namespace zintor
