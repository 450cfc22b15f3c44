#pragma once

#include "platform/audio/AudioClip.h"
#include "presentation/SFXManager.h"

#include <array>
#include <memory>

namespace zintor {

/// Every sound of the game, rendered together at start-up.
struct SoundBank {
    std::shared_ptr<const AudioClip> menuMusic;
    std::shared_ptr<const AudioClip> gameMusic;
    /// In the order of SoundEffect.
    std::array<std::shared_ptr<const AudioClip>, kSoundEffectCount> effects;
    std::shared_ptr<const AudioClip> rolling;
    /// Wall-clock milliseconds that Compose took.
    double renderMilliseconds = 0;

    static SoundBank Compose();
};

} // namespace zintor
