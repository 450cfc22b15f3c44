#include "content/SoundBank.h"

#include "content/Music.h"
#include "content/SoundEffects.h"
#include "platform/core/BackgroundTask.h"

#include <chrono>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

namespace zintor {

namespace {
using Composer = std::shared_ptr<const AudioClip> (*)();

template <int Step> std::shared_ptr<const AudioClip> PerfectStep() {
    return SoundEffects::Perfect(Step);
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
    &SoundEffects::SwatchPick};
constexpr auto kPerfectChimes = PerfectSteps(std::make_index_sequence<kPerfectSteps>{});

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
} // namespace

SoundBank SoundBank::Compose() {
    auto start = std::chrono::steady_clock::now();
    SoundBank bank;
    bank.menuMusic = Music::Menu();
    bank.gameMusic = Music::Game();
    for (size_t i = 0; i < kEffects.size(); ++i) {
        bank.effects[i] = kEffects[i]();
    }
    bank.rolling = SoundEffects::Rolling();
    bank.renderMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return bank;
}

SoundBank SoundBank::ComposeInBackground(std::function<void(double)> done) {
    std::vector<std::pair<std::shared_ptr<AudioClip>, Composer>> work;
    auto pending = [&work](Composer compose) {
        auto clip = AudioClip::Pending();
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
    auto compose = [work = std::move(work), done = std::move(done)] {
        auto start = std::chrono::steady_clock::now();
        for (const auto& [clip, compose] : work) {
            try {
                clip->Fill(*compose());
            } catch (const std::exception&) {
                clip->Fill({}, 1, 48000); // silence rather than a game that waits for ever
            }
        }
        if (done) {
            done(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    };
    if (!BackgroundTask::kThreadsAvailable) {
        compose(); // a build without threads (the web's) composes before the first frame
        return bank;
    }
    try {
        bank.worker = std::make_shared<std::future<void>>(std::async(std::launch::async, std::move(compose)));
    } catch (const std::system_error&) {
        compose(); // no thread to be had: the same sounds, only not in parallel
    }
    return bank;
}

} // namespace zintor
