#pragma once

#include "content/SoundBank.h"
#include "platform/core/Engine.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zintor {

class AudioMixer;

/// Sets up the game's sound: the mixer on the sound card (or, headless or without one, on the headless
/// device), the recording that --audio-out asks for, and the sounds composed at start-up.
class GameAudio {
public:
    /// Adds the mixer to engine. With recordTo, everything mixed from now on is written there as a WAV
    /// file. False, with the reason in error, when that file cannot be written.
    static bool OpenMixer(Engine& engine, bool headless, const std::optional<std::filesystem::path>& recordTo,
                          std::string& error);
    /// Starts composing the game's sounds on a worker thread (the clips are pending until then), and logs
    /// how long that took into log, which must outlive the bank (the engine's does).
    static SoundBank Compose(Log& log);
};

} // namespace zintor
