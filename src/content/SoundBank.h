#pragma once

#include "platform/audio/AudioClip.h"

#include <array>
#include <memory>

namespace zintor {

/// Every sound of the game, rendered together at start-up.
struct SoundBank {
    std::shared_ptr<const AudioClip> menuMusic;
    std::shared_ptr<const AudioClip> gameMusic;
    /// Indexed by effect number: 0 pickup collected, 1 slow-down begins, 2 slow-down ends.
    std::array<std::shared_ptr<const AudioClip>, 3> effects;
    std::shared_ptr<const AudioClip> rolling;
    /// Wall-clock milliseconds that Compose took.
    double renderMilliseconds = 0;

    static SoundBank Compose();
};

} // namespace zintor
