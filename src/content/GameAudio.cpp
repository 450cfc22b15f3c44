/*
 * Chooses an audio device, puts a mixer on it and hands that to the engine, with an optional WAV
 * recording of the mix. Composing the sounds is separate and needs only a log.
 */
#include "content/GameAudio.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/WavWriter.h"

#include <cstdio>

namespace zintor {

namespace {
constexpr int kDeviceRate = 48000;

std::unique_ptr<AudioDevice> OpenDevice(Engine& engine, GameAudio::Output output) {
    if (output == GameAudio::Output::FrameClock) {
        return std::make_unique<HeadlessAudioDevice>(kDeviceRate, true);
    }
    if (output == GameAudio::Output::Card) {
        std::string why;
        if (auto card = SdlAudioDevice::Open(kDeviceRate, why)) {
            return card;
        }
        // A missing card is not an error for OpenMixer: the reason is logged and control falls
        // through to the headless device below.
        engine.GetLog().Warning("no sound card (" + why + "); the game plays silently");
    }
    return std::make_unique<HeadlessAudioDevice>(kDeviceRate);
}
} // namespace

bool GameAudio::OpenMixer(Engine& engine, Output output, const std::optional<std::filesystem::path>& recordTo,
                          std::string& error) {
    std::unique_ptr<WavWriter> wav;
    if (recordTo) {
        // Opened before the mixer exists, so a failure returns with the engine unchanged. It takes
        // the same rate as the devices.
        wav = WavWriter::Open(*recordTo, kDeviceRate, error);
        if (!wav) {
            return false;
        }
    }
    AudioMixer* mixer =
        engine.AddSystem(std::make_unique<AudioMixer>(OpenDevice(engine, output), engine.GetLog()));
    if (wav) {
        mixer->RecordTo(std::move(wav));
    }
    return true;
}

SoundBank GameAudio::Compose(Log& log, bool held) {
    return SoundBank::ComposeInBackground(
        [&log](double milliseconds) {
            // A longer message would be cut to 95 characters and its terminator, not overrun the
            // buffer.
            char line[96];
            std::snprintf(line, sizeof line, "audio: composed the music and effects in %.1f ms",
                          milliseconds);
            log.Info(line);
        },
        held);
}

} // namespace zintor
