#include "platform/audio/VoiceMixer.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/MixerWorld.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

/// What one voice is asked to do in one 800-frame chunk.
using Script = std::function<VoiceParams(int chunk)>;

VoiceParams Playing(const AudioClip& clip, float pitch = 1, float volume = 1, bool loop = false) {
    VoiceParams p;
    p.clip = &clip;
    p.generation = 1;
    p.playSerial = 1;
    p.pitch = pitch;
    p.volume = volume;
    p.playing = true;
    p.loop = loop;
    return p;
}

// A voice that nobody hears must end, glide and hold its place exactly as one that is mixed: the game's
// headless runs rely on the very same plays ending in the very same frames. The mixed one is mixed in
// buffers of the headless device's size, the unheard one moves on a whole frame at once, as there.
TEST(VoiceMixer, AdvancingUnheardMatchesMixingSampleForSample) {
    auto shortClip = Constant(30011, 0.3f, 44100);
    auto loopClip = Constant(4799, 0.3f);
    // Long enough that its positions cross many powers of two, where an unheard voice's additions round
    // differently; the music plays clips like this.
    auto longClip = Constant(100003, 0.3f, 44100);
    struct Case {
        const char* name;
        Script script;
    };
    const Case cases[] = {
        {"ends mid-chunk at an odd rate", [&](int) { return Playing(*shortClip, 1.37f); }},
        {"pitch follows the game's speed",
         [&](int c) { return Playing(*loopClip, 0.5f + 0.1f * float(c % 13), 0.8f, true); }},
        {"volume rises and falls",
         [&](int c) { return Playing(*loopClip, 1.0f, c % 7 < 3 ? 0.0f : 0.6f, true); }},
        {"paused and resumed",
         [&](int c) {
             VoiceParams p = Playing(*shortClip, 0.9f);
             p.playing = c % 9 > 2;
             return p;
         }},
        {"silent pitch holds its place",
         [&](int c) { return Playing(*shortClip, c % 8 < 4 ? 0.0f : 0.02f * float(c % 8)); }},
        {"played again from the start",
         [&](int c) {
             VoiceParams p = Playing(*shortClip, 1.5f);
             p.playSerial = uint32_t(1 + c / 11);
             return p;
         }},
        {"a long clip ends at an odd rate", [&](int) { return Playing(*longClip, 1.37f); }},
        {"a long loop wraps at an odd rate", [&](int) { return Playing(*longClip, 2.9f, 1.0f, true); }},
        {"a long loop at a step halfway between grid points",
         [&](int) { return Playing(*longClip, 1.0f + 1.0f / 1024, 1.0f, true); }},
        {"a new clip mid-play",
         [&](int c) { return c < 20 ? Playing(*shortClip, 1.2f) : Playing(*loopClip, 1.1f, 1.0f, true); }},
    };
    constexpr int kChunk = MixerWorld::kFramesPerStep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceMixer mixed(MixerWorld::kRate), advanced(MixerWorld::kRate);
        std::vector<float> out(2 * kChunk);
        for (int chunk = 0; chunk < 90; ++chunk) {
            for (VoiceMixer* m : {&mixed, &advanced}) {
                m->Back().voices[3] = c.script(chunk);
                m->Publish();
            }
            mixed.Render(out.data(), HeadlessAudioDevice::kChunk);
            mixed.Render(out.data(), kChunk - HeadlessAudioDevice::kChunk);
            advanced.Advance(kChunk);
            ASSERT_EQ(advanced.CurrentPlay(3), mixed.CurrentPlay(3)) << "chunk " << chunk;
            ASSERT_EQ(advanced.EndedPlay(3), mixed.EndedPlay(3)) << "chunk " << chunk;
            ASSERT_EQ(advanced.Position(3), mixed.Position(3)) << "chunk " << chunk;
        }
        EXPECT_EQ(advanced.FramesRendered(), mixed.FramesRendered());
    }
}

// A clip that keeps only its length (the sounds of a game nobody hears) plays, loops and ends exactly as
// the sound it stands for, and mixed, whole or cut off mid-play, it is silence.
TEST(VoiceMixer, ASilentClipEndsWhereItsSoundWouldAndMixesToSilence) {
    auto sound = Constant(30011, 0.3f, 44100);
    auto silent = AudioClip::Silent("silent", sound->Frames(), 1, 44100);
    ASSERT_FALSE(silent->StoresSamples());
    EXPECT_EQ(silent->Sample(7, 0), 0.0f);
    constexpr int kChunk = MixerWorld::kFramesPerStep;
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        VoiceMixer heard(MixerWorld::kRate), standIn(MixerWorld::kRate);
        std::vector<float> out(2 * kChunk), silence(2 * kChunk);
        for (int chunk = 0; chunk < 60; ++chunk) {
            VoiceParams p = Playing(*sound, 1.37f, 1.0f, loop), q = Playing(*silent, 1.37f, 1.0f, loop);
            p.playSerial = q.playSerial = uint32_t(1 + chunk / 25); // played again: the old play's tail fades
            heard.Back().voices[2] = p;
            standIn.Back().voices[2] = q;
            heard.Publish();
            standIn.Publish();
            heard.Render(out.data(), kChunk);
            standIn.Render(silence.data(), kChunk);
            ASSERT_EQ(standIn.EndedPlay(2), heard.EndedPlay(2)) << "chunk " << chunk;
            ASSERT_EQ(standIn.Position(2), heard.Position(2)) << "chunk " << chunk;
            ASSERT_EQ(silence, std::vector<float>(2 * kChunk, 0.0f)) << "chunk " << chunk;
        }
    }
}

TEST(AudioMixer, HeadlessWithoutRecordingMixesNothingAndItsSpectrumFallsSilent) {
    MixerWorld world; // records: the tone is mixed and analysed
    AudioSource* source = world.AddSource(Sine(1875.0f, 0.5f, 10.0));
    source->Play();
    world.Step(3);
    EXPECT_GT(world.mixer->Spectrum()[20], 0.4f);

    std::string error;
    ASSERT_TRUE(world.mixer->StopRecording(error)) << error;
    size_t recorded = world.FramesRecorded();
    world.Step(3);
    EXPECT_EQ(world.FramesRecorded(), recorded);
    EXPECT_EQ(world.mixer->Spectrum()[20], 0.0f) << "nothing is heard any more";
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 6.0 / 60, 1e-9) << "the voice still moves on";
    world.Step(600);
    EXPECT_FALSE(source->IsPlaying()) << "and ends when its clip does";
}

} // namespace
