#include "platform/audio/MixerWorld.h"
#include "platform/audio/SdlAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace zintor;
using namespace zintor::test;

namespace {

int PeakBin(const std::array<float, AudioMixer::kSpectrumBins>& spectrum) {
    // The first and last bins are left out of the search, but the distance is taken from begin(),
    // so the result is still a true bin number.
    return static_cast<int>(std::max_element(spectrum.begin() + 1, spectrum.end() - 1) - spectrum.begin());
}

TEST(AudioMixer, SpectrumPeaksAtTheBinOfAPureTone) {
    struct Case {
        float hz;
        int bin; // round(hz x 512 / 48000)
    };
    // Bins are 48000 / 512 = 93.75 Hz apart: 440 Hz falls at 4.69 and so peaks in bin 5, while
    // 93.75 Hz lands on bin 1, the lowest that PeakBin considers.
    const Case cases[] = {{1875.0f, 20}, {440.0f, 5}, {10000.0f, 107}, {93.75f, 1}};
    for (const Case& c : cases) {
        MixerWorld world;
        AudioSource* source = world.AddSource(Sine(c.hz, 0.5f, 1.0));
        source->SetLoop(true);
        source->Play();
        world.Step(3);
        const auto& spectrum = world.mixer->Spectrum();
        EXPECT_EQ(PeakBin(spectrum), c.bin) << c.hz << " Hz";
        if (c.hz == 1875.0f) {
            EXPECT_NEAR(spectrum[20], 0.5f, 0.01f) << "a tone on a bin's centre gives its amplitude";
            // Bin 40 is 3750 Hz, twice the tone, where distortion would add a harmonic.
            EXPECT_LT(spectrum[40], 0.01f);
        }
    }
}

TEST(AudioMixer, SpectrumOfSilenceIsZero) {
    MixerWorld world;
    world.Step(3);
    const auto& spectrum = world.mixer->Spectrum();
    EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 0.0f);
}

// The real sound card path: SDL's audio thread calls the mixer. The dummy driver needs no hardware but
// runs the same thread and callback.
TEST(AudioMixer, SdlDeviceMixesOnItsOwnThreadAndRecords) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto device = SdlAudioDevice::Open(48000, error);
    ASSERT_TRUE(device) << error;
    EXPECT_NE(device->Describe().find("dummy"), std::string::npos) << device->Describe();

    TestWorld world;
    std::vector<float> mixed;
    auto* mixer =
        world.engine.AddSystem(std::make_unique<AudioMixer>(std::move(device), world.engine.GetLog()));
    mixer->RecordTo(std::make_unique<MemorySink>(mixed));
    auto* source = world.engine.CreateObject("Tone")->AddComponent<AudioSource>();
    source->SetClip(Sine(440.0f, 0.5f, 1.0));
    source->SetLoop(true);
    source->Play();
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(400)) {
        world.Step(1, 1.0f / 100.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The sound card's thread goes on mixing while the recording stops, so the recording ends somewhere
    // between the frames mixed just before the stop and just after it: never short of the first.
    std::string finishError;
    uint64_t mixedBeforeStop = mixer->FramesMixed();
    EXPECT_TRUE(mixer->StopRecording(finishError)) << finishError;
    uint64_t mixedAfterStop = mixer->FramesMixed();
    EXPECT_GT(mixedBeforeStop, 4800u) << "at least 0.1 s of the 0.4 s was mixed";
    EXPECT_GE(mixed.size() / 2, mixedBeforeStop) << "the recording has every frame mixed while it ran";
    EXPECT_LE(mixed.size() / 2, mixedAfterStop);
    float loudest = 0;
    for (float s : mixed) {
        loudest = std::max(loudest, std::fabs(s));
    }
    EXPECT_NEAR(loudest, 0.5f, 0.02f);
}

} // namespace
