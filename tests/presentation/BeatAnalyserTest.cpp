/*
 * Plays a synthetic beat track through a mixer world and watches how the analyser drives the
 * render world's lighting. The single test has three phases that share one world: music audible,
 * music switched off, then a flash with no music. Each phase starts from the state the one before
 * it left, so their order matters.
 */
#include "presentation/BeatAnalyser.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/MixerWorld.h"
#include "platform/render/RenderWorld.h"
#include "presentation/MusicManager.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace zintor;
using namespace zintor::test;

namespace {

/// Beats of a 440 Hz tone: 0.1 s on, 0.4 s off, for four seconds.
std::shared_ptr<const AudioClip> Beats() {
    std::vector<float> samples(MixerWorld::kRate * 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        float t = float(i) / MixerWorld::kRate;
        // The time within the current half second decides: t = 1.05 leaves 0.05 and sounds, t =
        // 1.2 leaves 0.2 and is silent.
        bool on = std::fmod(t, 0.5f) < 0.1f;
        samples[i] = on ? 0.5f * std::sin(2 * std::numbers::pi_v<float> * 440 * t) : 0;
    }
    return AudioClip::Create("beats", std::move(samples), 1, MixerWorld::kRate);
}

TEST(BeatAnalyser, BloomPulsesWithAudibleMusicAndRestsWithout) {
    MixerWorld world;
    RenderWorld* render = world.engine.AddSystem(std::make_unique<RenderWorld>());
    AudioSource* source = nullptr;
    BeatAnalyser* beat = nullptr;
    world.Build([&] {
        SceneObject* music = world.engine.CreateObject("Music");
        source = music->AddComponent<AudioSource>();
        source->SetClip(Beats());
        source->SetLoop(true);
        music->AddComponent<MusicManager>();
        beat = world.engine.CreateObject("Camera")->AddComponent<BeatAnalyser>();
    });
    source->Play();
    float lowest = 10, highest = 0;
    for (int i = 0; i < 120; ++i) {
        world.Step();
        lowest = std::min(lowest, render->lighting.bloomStrength);
        highest = std::max(highest, render->lighting.bloomStrength);
    }
    // The bounds scale with the component's own settings. With a pulse strength of 0.4, the
    // brightest frame must lie above 1.3 times the base and may not pass 1.4 times.
    EXPECT_GT(highest, beat->baseBloom * (1 + 0.75f * beat->pulseStrength)) << "beats raise the glow";
    EXPECT_LT(lowest, beat->baseBloom * 1.02f) << "and it falls back between them";
    EXPECT_LE(highest, beat->baseBloom * (1 + beat->pulseStrength) + 1e-4f) << "a subtle pulse, never more";

    MusicManager::instance->MusicControl(false);
    world.Step(60);
    EXPECT_NEAR(render->lighting.bloomStrength, beat->baseBloom, 5e-3f) << "music off: the pulse dies away";
    EXPECT_NEAR(render->lighting.emissionGain, 1, 5e-3f) << "and the rims rest";

    beat->Flash();
    world.Step();
    EXPECT_GT(render->lighting.bloomStrength, beat->baseBloom * 1.5f) << "a PERFECT flashes without music";
    // The product is cut to whole frames and two are added, so a flash of 0.25 s is given 15 + 2
    // frames to end.
    world.Step(int(beat->flashTime * 60) + 2);
    EXPECT_NEAR(render->lighting.bloomStrength, beat->baseBloom, 5e-3f) << "and the flash is brief";
}

} // namespace
