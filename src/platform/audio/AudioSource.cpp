/*
 * Keeps what the game asks of one sound and passes it on as VoiceParams when the mixer publishes.
 * Playback itself happens in the voice, whose reports are matched by play token to answer
 * IsPlaying and Time.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace zintor {

void AudioSource::SetClip(std::shared_ptr<const AudioClip> c) {
    clip = std::move(c);
    playing = false;
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float p) {
    pitch = std::clamp(p, 0.0f, 4.0f);
}

void AudioSource::Play() {
    if (clip) {
        clip->WaitUntilReady(); // a clip still being composed on another thread: the first sound waits
    }
    ++playSerial;
    playing = clip != nullptr;
}

void AudioSource::Pause() {
    playing = false;
}

void AudioSource::UnPause() {
    if (clip) {
        clip->WaitUntilReady();
    }
    // A serial of 0 means there has been no Play or Stop yet, so there is no place to continue
    // from.
    playing = clip != nullptr && playSerial != 0;
}

void AudioSource::Stop() {
    playing = false;
    ++playSerial; // the voice drops its place; a new play would start over anyway
}

bool AudioSource::IsPlaying() const {
    if (!playing) {
        return false;
    }
    // Comparing whole tokens keeps the end of an earlier play from ending this one. Without a
    // voice nothing reports an end.
    return !mixer || slot < 0 || mixer->Voices().EndedPlay(slot) != PlayToken();
}

double AudioSource::Time() const {
    // Until the voice has taken up the latest play, its position belongs to an older one.
    if (!clip || !mixer || slot < 0 || mixer->Voices().CurrentPlay(slot) != PlayToken()) {
        return 0.0;
    }
    return mixer->Voices().Position(slot) / clip->SampleRate();
}

VoiceParams AudioSource::Params() const {
    VoiceParams p;
    p.clip = clip.get();
    p.generation = generation;
    p.playSerial = playSerial;
    p.volume = volume;
    p.pitch = pitch;
    // Disabling leaves the playing flag alone, so the sound resumes once the source is enabled
    // again.
    p.playing = playing && IsActiveAndEnabled();
    p.loop = loop;
    p.ignoreListener = ignoreListener;
    return p;
}

void AudioSource::OnCreate() {
    mixer = GetEngine().GetSystem<AudioMixer>();
    if (mixer) {
        slot = mixer->Attach(*this);
    }
}

void AudioSource::OnDestroy() {
    if (mixer && slot >= 0) {
        mixer->Detach(slot);
    }
    slot = -1;
    mixer = nullptr;
}

} // namespace zintor
