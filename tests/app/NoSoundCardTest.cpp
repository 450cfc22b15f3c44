// The game in a window on a machine whose sound library finds no sound card.
#include "harness/RunGame.h"
#include "harness/ScratchFolder.h"
#include "platform/storage/HostileFiles.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

int LinesWith(const std::string& output, const std::string& part) {
    std::istringstream lines(output);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find(part) != std::string::npos;
    }
    return count;
}

TEST(NoSoundCard, ThePlayerReadsOneWarningAndTheGamePlaysOn) {
    zintor::test::ScratchFolder folder("no-sound");
    // The sound library's whole configuration: its default device is one that does not exist, as on a
    // machine without a card, whatever this machine has.
    auto config = folder.path / "asound.conf";
    zintor::test::WriteText(config, "pcm.!default { type plug slave.pcm \"nowhere\" }\n");
    zintor::test::GameRun run =
        zintor::test::RunGame("--frames 5 --data-dir " + folder.path.string(),
                              "export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=" + config.string() + ";");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "no sound card"), 1) << run.output;
    EXPECT_EQ(LinesWith(run.output, "the game plays silently"), 1) << run.output;
    EXPECT_EQ(LinesWith(run.output, "ALSA lib"), 0) << "the sound library's own lines:\n" << run.output;
}

} // namespace
