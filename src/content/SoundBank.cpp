/*
 * Turns the game's composer functions into a bank of clips, either on the calling thread or on a
 * worker. The direct way runs each composer in turn; the background way hands out pending clips at
 * once and fills them later from a list of clip and composer pairs. A held worker first waits on a
 * GoAhead shared by the bank, the pending clips and the starter call, and the first of them to
 * open it decides whether the worker composes. The last copy of the bank releases and joins the
 * worker.
 */
#include "content/SoundBank.h"

#include "content/Music.h"
#include "content/SoundEffects.h"
#include "platform/core/BackgroundTask.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace zintor {

namespace {
using Composer = std::shared_ptr<const AudioClip> (*)(Synth::Mode);

// SoundEffects::Perfect takes a step as well as a mode, so each step gets a function of its own
// that fits the Composer pointer type.
template <int Step> std::shared_ptr<const AudioClip> PerfectStep(Synth::Mode mode) {
    return SoundEffects::Perfect(Step, mode);
}
template <size_t... Steps> constexpr auto PerfectSteps(std::index_sequence<Steps...>) {
    return std::array<Composer, sizeof...(Steps)>{&PerfectStep<Steps>...};
}

// In the order of SoundEffect.
constexpr std::array<Composer, static_cast<size_t>(SoundEffect::Perfect)> kNamedEffects{
    &SoundEffects::PickupCollected,
    &SoundEffects::SlowDownBegins,
    &SoundEffects::SlowDownEnds,
    &SoundEffects::Miss,
    &SoundEffects::Good,
    &SoundEffects::GameOver,
    &SoundEffects::NewBest,
    &SoundEffects::ButtonPress,
    &SoundEffects::TogglePress,
    &SoundEffects::SwatchPick,
    &SoundEffects::BallDropped,
    &SoundEffects::Continued};
constexpr auto kPerfectChimes = PerfectSteps(std::make_index_sequence<kPerfectSteps>{});

// Puts the named effects first and the chimes after them, so the chime for step k lands at index
// SoundEffect::Perfect + k. Too many composers for kSoundEffectCount would not compile, as the
// table is built in a constant expression.
constexpr std::array<Composer, kSoundEffectCount> AllEffects() {
    std::array<Composer, kSoundEffectCount> all{};
    size_t i = 0;
    for (Composer c : kNamedEffects) {
        all[i++] = c;
    }
    for (Composer c : kPerfectChimes) {
        all[i++] = c;
    }
    return all;
}
constexpr std::array<Composer, kSoundEffectCount> kEffects = AllEffects();

SoundBank MakeBank(Synth::Mode mode) {
    // A steady clock, so that a change of the system time cannot distort the measurement.
    auto start = std::chrono::steady_clock::now();
    SoundBank bank;
    bank.menuMusic = Music::Menu(mode);
    bank.gameMusic = Music::Game(mode);
    for (size_t i = 0; i < kEffects.size(); ++i) {
        bank.effects[i] = kEffects[i](mode);
    }
    bank.rolling = SoundEffects::Rolling(mode);
    bank.renderMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return bank;
}
} // namespace

SoundBank SoundBank::Compose() {
    return MakeBank(Synth::Mode::Compose);
}

SoundBank SoundBank::Silent() {
    return MakeBank(Synth::Mode::LengthOnly);
}

namespace {
/// When a held worker may begin: Open(true) lets it compose, Open(false) (the bank went first) lets it
/// go without composing.
class GoAhead {
public:
    void Open(bool compose) {
        {
            std::lock_guard<std::mutex> hold(lock);
            // Only the first call counts. The Open(false) from the bank's end therefore cannot
            // cancel composing that was already let go, and a late Open(true) cannot revive a
            // skipped worker.
            if (state == State::Held) {
                state = compose ? State::Compose : State::Skip;
            }
        }
        changed.notify_all();
    }
    /// Blocks until opened; true when it may compose.
    bool Wait() {
        std::unique_lock<std::mutex> hold(lock);
        // The condition covers spurious wake-ups and an Open that came before this wait, whose
        // notification nobody heard.
        changed.wait(hold, [this] { return state != State::Held; });
        return state == State::Compose;
    }

private:
    enum class State { Held, Compose, Skip };
    std::mutex lock;
    std::condition_variable changed;
    State state = State::Held;
};
} // namespace

// Shared by all copies of a bank; its destructor runs with the last one. The go-ahead has to be
// opened before the wait, or a worker still held would never finish and the wait would never end.
// A worker already composing is waited for until it has filled every clip.
struct SoundBank::Worker {
    std::shared_ptr<GoAhead> goAhead;
    std::future<void> done;
    ~Worker() {
        if (goAhead) {
            goAhead->Open(false); // a held worker that never began composes nothing
        }
        // The future is empty when no thread could be started, and waiting on an empty one is
        // undefined.
        if (done.valid()) {
            done.wait();
        }
    }
};

SoundBank SoundBank::ComposeInBackground(std::function<void(double)> done, bool held) {
    // Without threads, a held composition would block the only thread that could release it.
    held = held && BackgroundTask::kThreadsAvailable;
    std::shared_ptr<GoAhead> goAhead = held ? std::make_shared<GoAhead>() : nullptr;
    std::function<void()> beforeWaiting;
    if (goAhead) {
        // Whoever waits for a pending clip opens the go-ahead first; otherwise the player and the
        // held worker would wait for each other.
        beforeWaiting = [goAhead] { goAhead->Open(true); };
    }
    std::vector<std::pair<std::shared_ptr<AudioClip>, Composer>> work;
    // Keeps a writable pointer to the clip for the worker while the bank gets a read-only one. The
    // order of these calls is the order of composing.
    auto pending = [&work, &beforeWaiting](Composer compose) {
        auto clip = AudioClip::Pending(beforeWaiting);
        work.emplace_back(clip, compose);
        return clip;
    };
    // In the order the game first plays them: the menu music starts as soon as the menu shows.
    SoundBank bank;
    bank.menuMusic = pending(&Music::Menu);
    bank.gameMusic = pending(&Music::Game);
    bank.rolling = pending(&SoundEffects::Rolling);
    for (size_t i = 0; i < kEffects.size(); ++i) {
        bank.effects[i] = pending(kEffects[i]);
    }
    auto compose = [work = std::move(work), done = std::move(done), goAhead] {
        // True only when the bank went before anything opened the go-ahead. The clips are still
        // filled, with no samples, so that none stays pending.
        bool silent = goAhead && !goAhead->Wait();
        // Started after the wait, so the time spent held is not counted.
        auto start = std::chrono::steady_clock::now();
        for (const auto& [clip, compose] : work) {
            // Caught clip by clip: one failed composer silences its own clip and the rest are
            // still composed.
            try {
                if (silent) {
                    clip->Fill({}, 1, 48000);
                } else {
                    clip->Fill(*compose(Synth::Mode::Compose));
                }
            } catch (const std::exception&) {
                clip->Fill({}, 1, 48000); // silence rather than a game that waits for ever
            }
        }
        if (done && !silent) {
            done(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    };
    if (!BackgroundTask::kThreadsAvailable) {
        compose(); // a build without threads (the web's) composes before the first frame
        return bank;
    }
    bank.worker = std::make_shared<Worker>();
    // Set before the thread starts, so the destructor can release the worker from then on.
    bank.worker->goAhead = goAhead;
    try {
        // The async policy is needed: the default one may put the work off until someone waits,
        // which here is the bank's end.
        bank.worker->done = std::async(std::launch::async, compose); // a copy: kept for the fallback
    } catch (const std::system_error&) {
        // No thread to be had: the same sounds, only not in parallel (and not held).
        if (goAhead) {
            // Needed before the direct call, whose own Wait would otherwise block this thread for
            // ever.
            goAhead->Open(true);
        }
        compose();
    }
    return bank;
}

std::function<void()> SoundBank::Starter() const {
    // Captures the go-ahead and not the worker, so a starter that is kept does not put off the
    // join. With no worker or no hold, the call does nothing.
    std::shared_ptr<GoAhead> goAhead = worker ? worker->goAhead : nullptr;
    return [goAhead] {
        if (goAhead) {
            goAhead->Open(true);
        }
    };
}

} // namespace zintor
