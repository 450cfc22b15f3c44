/*
 * Drives audio sources through a headless mixer and judges them by the samples it records. A test
 * sets up a clip whose values are known in advance, changes the source or the mixer, and calls
 * Step to mix 800 output frames per step; only then can the recording or the source's clock show
 * the effect. Constant clips reveal gaps and gain, ramps reveal the position being played, and a
 * sine reveals clicks.
 */
#include "platform/audio/MixerWorld.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

TEST(AudioSource, PitchAndClipRateSetHowLongAClipPlays) {
    struct Case {
        float pitch;
        int clipRate;
        size_t clipFrames;
        size_t expectedFrames; // output frames at 48 kHz
    };
    // The expected length is clipFrames x 48000 / clipRate / pitch; the last case gives 9600 x
    // 48000 / 96000 / 2 = 2400.
    const Case cases[] = {
        {1.0f, 48000, 4800, 4800}, {2.0f, 48000, 4800, 2400}, {0.5f, 48000, 4800, 9600},
        {1.0f, 24000, 2400, 4800}, // a clip at half the device's rate is stretched to its own length
        {2.0f, 96000, 9600, 2400},
    };
    for (const Case& c : cases) {
        MixerWorld world;
        AudioSource* source = world.AddSource(Constant(c.clipFrames, 0.5f, c.clipRate));
        source->SetPitch(c.pitch);
        source->Play();
        // Twenty steps mix 16000 frames, more than the longest case's 9600, so each clip has ended
        // by the checks below.
        world.Step(20);
        EXPECT_NEAR(static_cast<double>(world.AudibleFrames()), static_cast<double>(c.expectedFrames), 1.0)
            << "pitch " << c.pitch << ", clip at " << c.clipRate << " Hz";
        EXPECT_FALSE(source->IsPlaying()) << "a clip that does not loop ends";
        EXPECT_EQ(world.FramesRecorded(), 20u * MixerWorld::kFramesPerStep)
            << "headless mixes the frames' duration";
    }
}

TEST(AudioSource, LoopingClipPlaysOnWithoutAGap) {
    MixerWorld world;
    // The clip is shorter than the 4000 frames mixed, so playback has to wrap several times, and
    // as its value is constant a silent frame can only be a gap.
    AudioSource* source = world.AddSource(Constant(1000, 0.5f));
    source->SetLoop(true);
    source->Play();
    world.Step(5);
    EXPECT_EQ(world.AudibleFrames(), world.FramesRecorded());
    EXPECT_TRUE(source->IsPlaying());
}

TEST(AudioSource, ListenerVolumeMutesOnlySourcesThatHeedIt) {
    for (bool ignore : {false, true}) {
        MixerWorld world;
        // Set before the first step, so there is no earlier, louder level to fade from and not one
        // frame may be audible.
        world.mixer->SetListenerVolume(0.0f);
        AudioSource* source = world.AddSource(Constant(48000, 0.5f));
        source->SetIgnoreListenerVolume(ignore);
        source->Play();
        world.Step(3);
        if (ignore) {
            EXPECT_EQ(world.AudibleFrames(), world.FramesRecorded()) << "music ignores the sound switch";
            EXPECT_NEAR(world.Left(100), 0.5f, 1.0f / AudioClip::kFullScale) << "0.5 is kept in 16-bit steps";
        } else {
            EXPECT_EQ(world.AudibleFrames(), 0u);
        }
    }
}

// One source serves every effect: a new one starts from its beginning and the old one stops.
TEST(AudioSource, PlayRestartsFromTheStartAndCutsOffWhatWasPlaying) {
    MixerWorld world;
    auto hum = Constant(48000, 0.5f);
    // Each sample's value tells its position in the clip, so a level read from the output shows
    // where playback stands.
    auto ramp = MakeClip(48000, [](size_t i) { return 0.25f * static_cast<float>(i) / 48000.0f; });
    AudioSource* effects = world.AddSource(hum);
    effects->Play();
    world.Step(3);

    auto expectRampFrom = [&](size_t start, const char* what) {
        // Past the few milliseconds in which the cut-off sound fades out, only the new one is heard.
        for (size_t k = 200; k < MixerWorld::kFramesPerStep; k += 50) {
            // The tolerance equals about 19 frames of the ramp's slope. Had the second Play not
            // restarted the clip, k = 200 would read the value of sample 1800, about 0.0094
            // instead of 0.0010.
            EXPECT_NEAR(world.Left(start + k), 0.25f * static_cast<float>(k) / 48000.0f, 1e-4f)
                << what << " " << k;
        }
    };
    // Taken before Play, so it is the index of the first frame mixed after the request.
    size_t start = world.FramesRecorded();
    effects->SetClip(ramp);
    effects->Play();
    world.Step(2);
    expectRampFrom(start, "new clip");

    start = world.FramesRecorded();
    effects->Play();
    world.Step(1);
    expectRampFrom(start, "same clip again");
}

TEST(AudioSource, PauseAndZeroPitchFallSilentAndHoldTheirPlace) {
    enum class Hold { Pause, ZeroPitch };
    for (Hold hold : {Hold::Pause, Hold::ZeroPitch}) {
        const char* what = hold == Hold::Pause ? "pause" : "pitch 0";
        MixerWorld world;
        // The ramp starts at 0.1 and lasts ten seconds, so neither a quiet passage nor the clip's
        // end can be mistaken for the hold.
        auto ramp =
            MakeClip(480000, [](size_t i) { return 0.1f + 0.5f * static_cast<float>(i) / 480000.0f; });
        AudioSource* source = world.AddSource(ramp);
        source->Play();
        world.Step(10);
        double before = source->Time();
        hold == Hold::Pause ? source->Pause() : source->SetPitch(0.0f);
        world.Step(1); // fades out within this frame
        double held = source->Time();
        // The place may still creep on during the fade, but by less than 0.01 s of the step's 1/60
        // s.
        EXPECT_LT(held - before, 0.01) << what;
        size_t silentFrom = world.FramesRecorded();
        world.Step(10);
        EXPECT_EQ(world.AudibleFrames(silentFrom), 0u) << what;
        // Compared exactly: once silent, the position must not drift at all over the ten steps.
        EXPECT_DOUBLE_EQ(source->Time(), held) << what;

        hold == Hold::Pause ? source->UnPause() : source->SetPitch(1.0f);
        world.Step(6);
        EXPECT_NEAR(source->Time(), held + 6.0 / 60.0, 0.01) << what << " continues from where it stopped";
    }
}

// A pitch falling towards 0 (the music as a run ends) falls to silence on the way, not only at 0.
TEST(AudioSource, ALowPitchFadesToSilence) {
    struct Case {
        float pitch;
        float gain;
    };
    // The expected gains lie on a straight line from 0 at pitch 0.02 to 1 at pitch 0.1, so 0.04
    // gives 0.02 / 0.08 = 0.25.
    for (Case c : {Case{1.0f, 1.0f}, Case{0.1f, 1.0f}, Case{0.06f, 0.5f}, Case{0.04f, 0.25f},
                   Case{0.02f, 0.0f}, Case{0.01f, 0.0f}}) {
        MixerWorld world;
        AudioSource* source = world.AddSource(Constant(480000, 0.5f));
        source->SetPitch(c.pitch);
        source->Play();
        world.Step(3);
        // Read near the end of the third step, when the level has settled; the clip is constant,
        // so pitch can alter the output only through the gain.
        EXPECT_NEAR(world.Left(world.FramesRecorded() - 10), 0.5f * c.gain, 0.002f) << "pitch " << c.pitch;
    }
}

// Sudden requests are smoothed: the output never jumps further between two samples than the loudest
// pure tone in play does by itself.
TEST(AudioSource, ChangesNeverClick) {
    MixerWorld world;
    auto tone = Sine(440.0f, 0.5f, 2.0);
    AudioSource* source = world.AddSource(tone);
    source->SetLoop(true);
    source->Play();
    const std::vector<std::function<void()>> changes = {
        [&] { source->SetPitch(2.0f); },
        [&] { source->SetPitch(0.7f); },
        [&] { source->SetVolume(0.0f); },
        [&] { source->SetVolume(1.0f); },
        [&] { source->Pause(); },
        [&] { source->UnPause(); },
        [&] { source->Play(); },
        [&] { world.mixer->SetListenerVolume(0.0f); },
        [&] { world.mixer->SetListenerVolume(1.0f); },
        [&] { source->Stop(); },
    };
    // Two steps pass before each change, so the one before it has time to play out; the Step after
    // the loop does the same for the final Stop.
    for (const auto& change : changes) {
        world.Step(2);
        change();
    }
    world.Step(2);
    float largestStep = 0;
    for (size_t f = 1; f < world.FramesRecorded(); ++f) {
        largestStep = std::max(largestStep, std::fabs(world.Left(f) - world.Left(f - 1)));
    }
    // A sine's steepest change per sample is 2 pi x frequency x amplitude / rate. Pitch 2 turns
    // 440 Hz into 880 Hz, which gives about 0.058, while a hard cut at the tone's peak would jump
    // by 0.5.
    const float toneAtPitch2 = 2.0f * static_cast<float>(M_PI) * 880.0f * 0.5f / MixerWorld::kRate;
    EXPECT_LT(largestStep, 1.1f * toneAtPitch2);
    // Without this, a mixer that produced only silence would pass.
    EXPECT_GT(world.AudibleFrames(), 0u);
}

TEST(AudioSource, LoudSumsAreLimitedSoftlyAndQuietOnesPassUnchanged) {
    MixerWorld world;
    for (int i = 0; i < 8; ++i) {
        // Eight constant sources add up to 7.2, far beyond full scale.
        world.AddSource(Constant(48000, 0.9f))->Play();
    }
    world.Step(2);
    for (size_t f = 0; f < world.FramesRecorded(); ++f) {
        ASSERT_LE(std::fabs(world.Left(f)), 1.0f) << f;
    }
    EXPECT_GT(world.Left(100), 0.95f) << "a loud sum stays loud";
}

TEST(AudioSource, SourcesBeyondTheVoiceLimitStaySilentWithAWarning) {
    MixerWorld world;
    auto clip = Constant(48000, 0.001f);
    std::vector<AudioSource*> sources;
    // Runs one past the limit on purpose, so the last source finds no voice left; the warning is
    // expected on adding it, before anything plays.
    for (int i = 0; i <= kMaxVoices; ++i) {
        sources.push_back(world.AddSource(clip));
    }
    const auto& warnings = world.engine.GetLog().Warnings();
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("voices are taken"), std::string::npos) << warnings.back();
    sources.back()->Play();
    world.Step(2);
    EXPECT_EQ(world.AudibleFrames(), 0u);

    // A destroyed source gives its voice back.
    world.engine.Destroy(&sources.front()->GetObject());
    // A step passes between the destruction and the new source, so the test does not require the
    // voice to be free at once.
    world.Step(1);
    AudioSource* late = world.AddSource(clip);
    late->Play();
    world.Step(2);
    EXPECT_GT(world.AudibleFrames(), 0u);
}

} // namespace
