// The audio thread's work: mixing one 512-frame stereo buffer at 48 kHz with four voices whose pitch
// changes every buffer (music at 24 kHz, two effects and the rolling loop), its share of the buffer's
// 10.7 ms, and the heap allocations it makes (the goal is none). Also the start-up cost of composing
// every sound of the game.
#include "content/SoundBank.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/core/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace zintor;

constexpr int kRate = 48000;
constexpr int kFrames = 512;

void BM_MixFourVoicesAtChangingPitch(benchmark::State& state) {
    static const SoundBank bank = SoundBank::Compose();
    const AudioClip* clips[4] = {bank.gameMusic.get(), bank.effects[0].get(), bank.effects[1].get(),
                                 bank.rolling.get()};
    VoiceMixer mixer(kRate);
    std::vector<float> out(2 * kFrames);
    auto publish = [&](uint32_t serial, float time) {
        MixSnapshot& snapshot = mixer.Back();
        snapshot = MixSnapshot{};
        for (int v = 0; v < 4; ++v) {
            VoiceParams& p = snapshot.voices[v];
            p.clip = clips[v];
            p.generation = 1;
            p.playSerial = serial;
            p.volume = 0.5f;
            p.pitch = 0.8f + 0.3f * std::sin(time + static_cast<float>(v));
            p.playing = true;
            p.loop = true;
        }
        mixer.Publish();
    };
    publish(1, 0);
    mixer.Render(out.data(), kFrames); // the voices start
    float time = 0;
    long long allocations = static_cast<long long>(AllocationsSoFar());
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        publish(1, time += 0.01f);
        mixer.Render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations = static_cast<long long>(AllocationsSoFar()) - allocations;
    const double bufferSeconds = static_cast<double>(kFrames) / kRate;
    // Per cent of the buffer's own duration spent mixing it.
    state.counters["buffer_share_pct"] =
        100.0 * elapsed / (static_cast<double>(state.iterations()) * bufferSeconds);
    state.counters["allocations_per_buffer"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixFourVoicesAtChangingPitch)->Unit(benchmark::kMicrosecond);

void BM_ComposeAllSounds(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank = SoundBank::Compose();
        benchmark::DoNotOptimize(bank.gameMusic.get());
    }
}
BENCHMARK(BM_ComposeAllSounds)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
