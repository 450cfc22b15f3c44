#include "content/Music.h"
#include "content/SoundBank.h"
#include "content/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace zintor;

namespace {

std::vector<float> Channel(const AudioClip& clip, int channel) {
    std::vector<float> out(clip.Frames());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = clip.Sample(i, channel);
    }
    return out;
}

float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

// Energy at exactly hz over one window (Goertzel).
double EnergyAt(const float* s, size_t n, double hz, int rate) {
    double k = 2.0 * std::cos(2.0 * M_PI * hz / rate), a = 0, b = 0;
    for (size_t i = 0; i < n; ++i) {
        double c = s[i] + k * a - b;
        b = a;
        a = c;
    }
    return a * a + b * b - k * a * b;
}

// Share of the energy at the twelve equal-tempered pitch classes (C3 to C7) that falls on the given ones.
double ShareOnPitchClasses(const std::vector<float>& s, int rate, const std::vector<int>& classes) {
    const size_t window = static_cast<size_t>(rate / 4);
    double on = 0, all = 0;
    for (size_t at = 0; at + window <= s.size(); at += window) {
        for (int note = 48; note <= 96; ++note) {
            double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0); // equal temperament, A4 = 440 Hz
            double e = EnergyAt(s.data() + at, window, hz, rate);
            all += e;
            on += std::count(classes.begin(), classes.end(), note % 12) ? e : 0.0;
        }
    }
    return on / all;
}

// How far the loop's end jumps to its start, against the typical step between neighbouring samples.
double SeamRatio(const std::vector<float>& s) {
    double steps = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        steps += std::fabs(s[i] - s[i - 1]);
    }
    return std::fabs(s.front() - s.back()) / (steps / static_cast<double>(s.size() - 1));
}

double ZeroCrossingsPerSecond(const std::vector<float>& s, size_t from, size_t to, int rate) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    }
    return crossings * static_cast<double>(rate) / static_cast<double>(to - from);
}

TEST(Sounds, MusicLoopsAreLongSeamlessInTuneAndInAMinor) {
    // A natural minor, with the G sharp of the E major chord that leads home: A B C D E F G G#.
    const std::vector<int> aMinor = {9, 11, 0, 2, 4, 5, 7, 8};
    for (const auto& track : {Music::Menu(), Music::Game()}) {
        SCOPED_TRACE(track->Name());
        EXPECT_GE(track->Length(), 30.0);
        EXPECT_EQ(track->Channels(), 2);
        for (int channel = 0; channel < 2; ++channel) {
            std::vector<float> s = Channel(*track, channel);
            EXPECT_GT(Peak(s), 0.5f);
            EXPECT_LE(Peak(s), 1.0f);
            EXPECT_LT(SeamRatio(s), 4.0) << "channel " << channel;
            if (channel == 0) {
                EXPECT_GT(ShareOnPitchClasses(s, track->SampleRate(), aMinor), 0.9);
            }
        }
    }
}

TEST(Sounds, EffectsStartAndEndInSilenceAndSlowDownsFallAndRise) {
    struct Case {
        std::shared_ptr<const AudioClip> clip;
        int direction; // -1 falls in pitch, +1 rises, 0 either
    };
    const Case cases[] = {
        {SoundEffects::PickupCollected(), 0},
        {SoundEffects::SlowDownBegins(), -1},
        {SoundEffects::SlowDownEnds(), +1},
        {SoundEffects::Miss(), 0},
        {SoundEffects::Good(), 0},
        {SoundEffects::GameOver(), -1},
        {SoundEffects::NewBest(), 0},
        {SoundEffects::ButtonPress(), 0},
        {SoundEffects::TogglePress(), 0},
        {SoundEffects::SwatchPick(), 0},
        {SoundEffects::BallDropped(), 0},
        {SoundEffects::Continued(), +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->Name());
        EXPECT_GT(c.clip->Length(), 0.1);
        EXPECT_LT(c.clip->Length(), 1.5);
        std::vector<float> s = Channel(*c.clip, 0);
        EXPECT_GT(Peak(s), 0.3f);
        EXPECT_LT(std::fabs(s.front()), 1e-3f);
        EXPECT_LT(std::fabs(s.back()), 1e-3f);
        if (c.direction != 0) {
            size_t quarter = s.size() / 4;
            double early = ZeroCrossingsPerSecond(s, 0, quarter, c.clip->SampleRate());
            double late =
                ZeroCrossingsPerSecond(s, s.size() - 2 * quarter, s.size() - quarter, c.clip->SampleRate());
            EXPECT_GT(c.direction * (late - early), 0.0) << early << " -> " << late << " crossings/s";
        }
    }
}

// The note (C3 to C8) that carries the most energy over the clip's first quarter second.
int LoudestNote(const std::vector<float>& s, int rate) {
    size_t window = std::min(s.size(), static_cast<size_t>(rate / 4));
    int loudest = 0;
    double most = -1;
    for (int note = 48; note <= 108; ++note) {
        double e = EnergyAt(s.data(), window, 440.0 * std::pow(2.0, (note - 69) / 12.0), rate);
        if (e > most) {
            most = e;
            loudest = note;
        }
    }
    return loudest;
}

TEST(Sounds, PerfectChimesClimbTheMusicsPentatonicStepByStep) {
    const std::vector<int> pentatonic = {9, 0, 2, 4, 7}; // A C D E G
    int previous = 0;
    for (int step = 0; step < kPerfectSteps; ++step) {
        auto chime = SoundEffects::Perfect(step);
        SCOPED_TRACE(chime->Name());
        std::vector<float> s = Channel(*chime, 0);
        EXPECT_LT(std::fabs(s.front()), 1e-3f);
        EXPECT_LT(std::fabs(s.back()), 1e-3f);
        int note = LoudestNote(s, chime->SampleRate());
        EXPECT_GT(note, previous);
        EXPECT_TRUE(std::count(pentatonic.begin(), pentatonic.end(), note % 12)) << note;
        previous = note;
    }
}

double RmsDb(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    size_t end = std::min(s.size(), from + count);
    for (size_t i = from; i < end; ++i) {
        sum += double(s[i]) * s[i];
    }
    return 10 * std::log10(sum / double(std::max<size_t>(1, end - from)) + 1e-18);
}

// Every placement is answered in the middle of play: the body of each placement's effect stands well over
// the game music as the music player plays it (at its volume), on the music's loud stretches too.
TEST(Sounds, EveryPlacementsEffectStandsOverTheGameMusic) {
    constexpr float kMusicVolume = 0.7f; // the music player's volume while music is on
    std::shared_ptr<const AudioClip> music = Music::Game();
    std::vector<float> bed = Channel(*music, 0);
    for (float& v : bed) {
        v *= kMusicVolume;
    }
    // The music's loud stretches: the level that a tenth of its 150 ms windows reach.
    const size_t window = size_t(0.15 * music->SampleRate());
    std::vector<double> levels;
    for (size_t at = 0; at + window <= bed.size(); at += window) {
        levels.push_back(RmsDb(bed, at, window));
    }
    std::sort(levels.begin(), levels.end());
    double loudMusic = levels[levels.size() * 9 / 10];
    for (const auto& effect : {SoundEffects::Good(), SoundEffects::Perfect(0), SoundEffects::Miss()}) {
        SCOPED_TRACE(effect->Name());
        double body = RmsDb(Channel(*effect, 0), 0, size_t(0.15 * effect->SampleRate()));
        EXPECT_GT(body, loudMusic + 4);
    }
}

TEST(Sounds, RollingLoopIsALowSeamlessRumble) {
    auto rolling = SoundEffects::Rolling();
    std::vector<float> s = Channel(*rolling, 0);
    EXPECT_GT(Peak(s), 0.3f);
    EXPECT_LT(SeamRatio(s), 4.0);
    EXPECT_LT(ZeroCrossingsPerSecond(s, 0, s.size(), rolling->SampleRate()), 600.0);
}

} // namespace

namespace {

bool SamePcm(const AudioClip& a, const AudioClip& b) {
    return a.Name() == b.Name() && a.Channels() == b.Channels() && a.SampleRate() == b.SampleRate() &&
           a.Frames() == b.Frames() && std::equal(a.Data(), a.Data() + a.Frames() * a.Channels(), b.Data());
}

// Composed on a worker while the window opens, the sounds are sample for sample those composed in place.
TEST(Sounds, ComposedInTheBackgroundTheyAreTheSameSamples) {
    double reported = -1;
    SoundBank background = SoundBank::ComposeInBackground([&](double ms) { reported = ms; });
    SoundBank held = SoundBank::ComposeInBackground({}, true);
    held.Starter()();
    SoundBank here = SoundBank::Compose();
    for (const SoundBank* bank : {&background, &held}) {
        std::vector<std::pair<const AudioClip*, const AudioClip*>> pairs = {
            {bank->menuMusic.get(), here.menuMusic.get()},
            {bank->gameMusic.get(), here.gameMusic.get()},
            {bank->rolling.get(), here.rolling.get()}};
        for (size_t i = 0; i < here.effects.size(); ++i) {
            pairs.emplace_back(bank->effects[i].get(), here.effects[i].get());
        }
        for (const auto& [pending, made] : pairs) {
            pending->WaitUntilReady();
            EXPECT_TRUE(SamePcm(*pending, *made)) << made->Name();
        }
    }
    background = {}; // joins the worker
    EXPECT_GT(reported, 0);
}

// For a game nobody hears, every sound is only its length: the same clip for clip, with no samples.
TEST(Sounds, ASilentBankHasEverySoundsNameAndLengthAndNoSamples) {
    SoundBank composed = SoundBank::Compose();
    SoundBank silent = SoundBank::Silent();
    std::vector<std::pair<const AudioClip*, const AudioClip*>> pairs = {
        {silent.menuMusic.get(), composed.menuMusic.get()},
        {silent.gameMusic.get(), composed.gameMusic.get()},
        {silent.rolling.get(), composed.rolling.get()}};
    for (size_t i = 0; i < composed.effects.size(); ++i) {
        pairs.emplace_back(silent.effects[i].get(), composed.effects[i].get());
    }
    for (const auto& [stand, made] : pairs) {
        ASSERT_NE(stand, nullptr) << made->Name();
        EXPECT_EQ(stand->Name(), made->Name());
        EXPECT_EQ(stand->Frames(), made->Frames()) << made->Name();
        EXPECT_EQ(stand->Channels(), made->Channels()) << made->Name();
        EXPECT_EQ(stand->SampleRate(), made->SampleRate()) << made->Name();
        EXPECT_TRUE(stand->IsReady());
        EXPECT_FALSE(stand->StoresSamples()) << made->Name();
        EXPECT_TRUE(made->StoresSamples()) << made->Name();
    }
}

TEST(Sounds, AHeldBankWaitsForItsStarterAndComposesNothingWhenDroppedFirst) {
    bool composed = false;
    SoundBank dropped = SoundBank::ComposeInBackground([&](double) { composed = true; }, true);
    std::shared_ptr<const AudioClip> kept = dropped.menuMusic;
    dropped = {}; // the last copy of the bank: its worker goes without composing
    ASSERT_TRUE(kept->IsReady());
    EXPECT_EQ(kept->Frames(), 0u);
    EXPECT_FALSE(composed);

    // Nobody starts this one, but a sound is wanted: waiting for a clip lets the worker begin.
    SoundBank waited = SoundBank::ComposeInBackground({}, true);
    waited.menuMusic->WaitUntilReady();
    EXPECT_GT(waited.menuMusic->Frames(), 0u);
}

TEST(AudioClipPcm, SamplesAreKeptIn16BitStepsRoundedAndClamped) {
    // 7.62962736e-05 is 2.5 steps: halves go away from zero, both ways.
    const std::pair<float, int16_t> cases[] = {
        {0.0f, 0},          {1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16384},        {2.5f, 32767},
        {-3.f, -32767},     {NAN, 0},      {1e-5f, 0},      {7.62962736e-05f, 3}, {-7.62962736e-05f, -3},
        {-INFINITY, -32767}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(AudioClip::ToPcm(in), out) << in;
    }
    auto clip = AudioClip::Create("stereo", {0.25f, -0.25f, 0.5f}, 2, 48000);
    EXPECT_EQ(clip->Frames(), 1u) << "the partial last frame is dropped";
    EXPECT_NEAR(clip->Sample(0, 1), -0.25f, 1.0f / AudioClip::kFullScale);
}

TEST(AudioClipPcm, APendingClipIsWaitedForAndFilledOnce) {
    std::shared_ptr<AudioClip> pending = AudioClip::Pending();
    EXPECT_FALSE(pending->IsReady());
    std::thread composer([pending] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pending->Fill(*AudioClip::Create("late", std::vector<float>(480, 0.1f), 1, 48000));
    });
    pending->WaitUntilReady();
    EXPECT_EQ(pending->Frames(), 480u);
    EXPECT_EQ(pending->Name(), "late");
    composer.join();
    EXPECT_THROW(pending->Fill(*AudioClip::Create("again", {0.1f}, 1, 48000)), std::logic_error);
}

} // namespace
