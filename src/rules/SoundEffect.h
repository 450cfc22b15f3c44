#pragma once

namespace zintor {

/// The game's short effects, in the order of the effect manager's clips.
enum class SoundEffect {
    PickupCollected, ///< a track-removal pickup was collected
    SlowDownBegins,
    SlowDownEnds,
    Miss,        ///< a segment placed outside the GOOD band: a dull thud
    Good,        ///< a GOOD placement: the placement click and a soft pluck
    GameOver,    ///< the run ends: a falling tone under the music's tape-stop
    NewBest,     ///< the end panel shows a new best: a short fanfare
    ButtonPress, ///< any interface button
    TogglePress, ///< a switch or a choice pill
    SwatchPick,  ///< a colour swatch
    BallDropped, ///< the held ball is let go: it lands in its tube and starts to roll
    Continued,   ///< the run's continue puts the ball back on the track
    Perfect,     ///< a PERFECT placement, the first of a streak; the next kPerfectSteps - 1 climb from it
};
/// How many PERFECT chimes climb the scale; a longer streak keeps the highest.
inline constexpr int kPerfectSteps = 8;
inline constexpr int kSoundEffectCount = static_cast<int>(SoundEffect::Perfect) + kPerfectSteps;

/// The chime of the streak-th PERFECT in a row (1 is the first); a streak past the top keeps the top one.
constexpr SoundEffect PerfectChime(int streak) {
    int step = streak < 1 ? 0 : (streak > kPerfectSteps ? kPerfectSteps - 1 : streak - 1);
    return static_cast<SoundEffect>(static_cast<int>(SoundEffect::Perfect) + step);
}

} // namespace zintor
