/*
 * Runs the whole game headless through RunGame with --audio-out, then judges the run by its exit
 * status, its printed output and the WAV file it leaves. WavReader loads that file back, so the
 * writer and the reader have to agree on the format. The option parser is tested on its own,
 * without starting the game. The fixture gives its tests a scratch folder that serves as the data
 * directory too.
 */
#include "app/Options.h"
#include "platform/audio/WavReader.h"

#include "harness/RunGame.h"
#include "harness/ScratchFolder.h"
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zintor;
using zintor::test::GameRun;
using zintor::test::RunGame;

namespace {

class AudioOut : public ::testing::Test {
protected:
    test::ScratchFolder scratch{"audio-out"};
    std::filesystem::path folder = scratch.path;
};

TEST_F(AudioOut, HeadlessRunWritesTheMusicItPlayedAsAWav) {
    auto wav = folder / "run.wav";
    GameRun run =
        RunGame("--headless --frames 120 --data-dir " + folder.string() + " --audio-out " + wav.string());
    ASSERT_EQ(run.status, 0) << run.output;

    std::string error;
    auto sound = WavReader::Read(wav, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->sampleRate, 48000);
    EXPECT_EQ(sound->channels, 2);
    // 120 frames times 800 make 96000 sound frames, two seconds at 48000 Hz.
    EXPECT_EQ(sound->Frames(), 120u * 800u) << "120 frames of 1/60 s";
    double energy = 0;
    for (float s : sound->samples) {
        energy += static_cast<double>(s) * s;
    }
    // The mean runs over both channels' samples, 192000 values here. A silent file would give 0.
    double rms = std::sqrt(energy / static_cast<double>(sound->samples.size()));
    EXPECT_GT(rms, 0.02) << "the game track is playing";
}

TEST(AudioOutFlag, NeedsAFileName) {
    // The flag comes last with no value in one list and with an empty value in the other; both
    // must give the same message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--audio-out"}, {"--audio-out", ""}}) {
        std::string error;
        EXPECT_FALSE(Options::Parse(args, error));
        EXPECT_NE(error.find("--audio-out needs a file name"), std::string::npos) << error;
    }
    std::string error;
    auto options = Options::Parse({"--headless", "--audio-out", "out.wav"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->audioOut, std::filesystem::path("out.wav"));
}

TEST_F(AudioOut, UnwritableFileIsAnErrorThatNamesIt) {
    // Nobody creates missing-folder, so the file cannot be opened.
    auto wav = folder / "missing-folder" / "run.wav";
    GameRun run =
        RunGame("--headless --frames 1 --data-dir " + folder.string() + " --audio-out " + wav.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(wav.string()), std::string::npos) << run.output;
}

} // namespace
