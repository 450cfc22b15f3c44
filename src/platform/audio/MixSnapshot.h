#pragma once

#include "platform/audio/AudioClip.h"

#include <array>
#include <cstdint>

namespace zintor {

/// Voices the mixer can play at once (one per live audio source).
inline constexpr int kMaxVoices = 64;

/// What one source asks of its voice, as the main thread saw it at the end of a frame.
struct VoiceParams {
    const AudioClip* clip = nullptr;
    /// Changes when the slot is given to another source; 0 marks a free slot.
    uint32_t generation = 0;
    /// Changes on every play from the start.
    uint32_t playSerial = 0;
    float volume = 1;
    float pitch = 1;
    bool playing = false;
    bool loop = false;
    bool ignoreListener = false;
};

/// Everything the audio thread needs for the next buffers, handed over whole once a frame. The clips it
/// points at are kept alive by the main thread for a while after they leave it (see AudioMixer).
struct MixSnapshot {
    std::array<VoiceParams, kMaxVoices> voices{};
    /// Every slot from this one on is free (generation 0), so the mixer need not look at them.
    int usedSlots = kMaxVoices;
    float listenerVolume = 1;
};

} // namespace zintor
