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
    /// Where the mixed sound goes. Card: the sound card, on its own clock (the headless device where
    /// there is none). Unheard: nowhere; the voices only move on. FrameClock: nowhere, but mixed as
    /// frames pass, each frame's worth of sound, so that what listens to it (the glow's beat) hears the
    /// same at the same frame in every run, whatever the wall clock did (a --screenshot run's picture).
    enum class Output { Card, Unheard, FrameClock };

    /// Adds the mixer to engine. With recordTo, everything mixed from now on is written there as a WAV
    /// file. False, with the reason in error, when that file cannot be written.
    static bool OpenMixer(Engine& engine, Output output, const std::optional<std::filesystem::path>& recordTo,
                          std::string& error);
    /// Whether anything will ever be mixed: a sound card, the frame clock, or a recording. An Unheard game
    /// that records nothing needs only its sounds' lengths (SoundBank::Silent).
    static bool Heard(Output output, bool recording) { return output != Output::Unheard || recording; }
    /// Starts composing the game's sounds on a worker thread (the clips are pending until then), and logs
    /// how long that took into log, which must outlive the bank (the engine's does). held: the worker
    /// waits for the bank's Starter (SoundBank::ComposeInBackground).
    static SoundBank Compose(Log& log, bool held = false);
};

} // namespace zintor
