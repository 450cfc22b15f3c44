#include "platform/audio/SdlAudioDevice.h"

#include "platform/EngineConfig.h"
#include "platform/audio/VoiceMixer.h"

#include <SDL2/SDL.h>
#include <cstring>
#if ZINTOR_WITH_ALSA
#include <alsa/asoundlib.h>
#endif

namespace zintor {

namespace {

#if ZINTOR_WITH_ALSA
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

/// ALSA prints each step of a failed open to the terminal (eight lines when there is no sound card),
/// and SDL's error already says what went wrong: the game warns once with it. SDL loads the same
/// library, so the handler set here is the one it meets.
void QuietSoundLibrary() {
#if ZINTOR_WITH_ALSA
    snd_lib_error_set_handler(&IgnoreAlsaMessage);
#endif
}

} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int sampleRate, std::string& error) {
    QuietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudioDevice::Callback;
    // The device object does not exist yet; Start sets the mixer before unpausing, so the callback
    // finds it through a pointer the device owns.
    auto holder = std::make_unique<SdlAudioDevice>(0, sampleRate, "");
    want.userdata = holder.get();
    SDL_AudioSpec got{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (id == 0) {
        error = std::string("cannot open the sound card: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    holder->device = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    holder->description = std::string("SDL audio (") + (driver ? driver : "?") + ", " +
                          std::to_string(got.freq) + " Hz, " + std::to_string(got.samples) + " frames)";
    return holder;
}

SdlAudioDevice::SdlAudioDevice(SDL_AudioDeviceID device, int sampleRate, std::string description)
    : device(device), sampleRate(sampleRate), description(std::move(description)) {}

SdlAudioDevice::~SdlAudioDevice() {
    Stop();
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Start(VoiceMixer& m) {
    SDL_LockAudioDevice(device);
    mixer = &m;
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
}

void SdlAudioDevice::Stop() {
    if (device == 0) {
        return;
    }
    SDL_PauseAudioDevice(device, 1);
    // Taking the device's lock waits for a callback in progress, so the mixer is free afterwards.
    SDL_LockAudioDevice(device);
    mixer = nullptr;
    SDL_UnlockAudioDevice(device);
}

void SdlAudioDevice::Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (!self->mixer) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    self->mixer->Render(reinterpret_cast<float*>(stream), frames);
}

} // namespace zintor
