#pragma once

namespace zintor {

/// The game's short effects, in the order of the effect manager's clips.
enum class SoundEffect {
    PickupCollected, ///< a track-removal pickup was collected
    SlowDownBegins,
    SlowDownEnds,
};
inline constexpr int kSoundEffectCount = 3;

} // namespace zintor
