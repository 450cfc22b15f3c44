#pragma once

#include "platform/audio/AudioClip.h"
#include "rules/SoundEffect.h"

#include <array>
#include <functional>
#include <future>
#include <memory>

namespace zintor {

/// Every sound of the game, rendered together at start-up (or only measured, for a game nobody hears).
struct SoundBank {
    std::shared_ptr<const AudioClip> menuMusic;
    std::shared_ptr<const AudioClip> gameMusic;
    /// In the order of SoundEffect.
    std::array<std::shared_ptr<const AudioClip>, kSoundEffectCount> effects;
    std::shared_ptr<const AudioClip> rolling;
    /// Wall-clock milliseconds that composing took (once it is done).
    double renderMilliseconds = 0;

    /// Composes every sound now.
    static SoundBank Compose();
    /// Every sound as a silent clip of its composed length, made now in next to no time: for a game that
    /// nobody hears or records, whose plays still start and end where the composed sounds' would.
    static SoundBank Silent();
    /// Returns at once with every clip pending, and composes them on a worker thread, the menu music
    /// first: the same samples as Compose. A source that plays a clip before it is ready waits for it.
    /// The worker is joined when the last copy of the bank goes. done (if given) is called on the worker
    /// with the milliseconds composing took.
    /// held: the worker begins only once Starter's call is made or a clip is waited for, so that
    /// composing takes no CPU time from a window's start; a held bank whose last copy goes before
    /// then composes nothing and leaves its clips silent. Without threads (the web build) the sounds are
    /// composed before this returns, held or not.
    static SoundBank ComposeInBackground(std::function<void(double)> done = {}, bool held = false);
    /// The call that lets a held worker begin (harmless when it has begun, or for a bank composed here);
    /// it may be made from any thread and keeps nothing of the bank but its worker's go-ahead alive.
    std::function<void()> Starter() const;

private:
    struct Worker;
    std::shared_ptr<Worker> worker;
};

} // namespace zintor
