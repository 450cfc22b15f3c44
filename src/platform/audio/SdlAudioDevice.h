#pragma once

#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL_audio.h>
#include <memory>
#include <string>

namespace zintor {

/// The sound card, through SDL: 32-bit float stereo, buffers of 512 frames, mixed in SDL's audio
/// callback on SDL's audio thread.
class SdlAudioDevice : public AudioDevice {
public:
    /// Opens the default output at sampleRate (SDL converts if the card wants another), or nothing with
    /// the reason in error.
    static std::unique_ptr<SdlAudioDevice> Open(int sampleRate, std::string& error);
    ~SdlAudioDevice() override;

    int SampleRate() const override { return sampleRate; }
    void Start(VoiceMixer& mixer) override;
    void Stop() override;
    std::string Describe() const override { return description; }

    SdlAudioDevice(SDL_AudioDeviceID device, int sampleRate, std::string description);

private:
    static void Callback(void* user, Uint8* stream, int bytes);

    SDL_AudioDeviceID device;
    int sampleRate;
    std::string description;
    VoiceMixer* mixer = nullptr;
};

} // namespace zintor
