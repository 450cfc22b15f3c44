/*
 * Builds small WAV files in memory, writes them to a scratch folder and reads them back with
 * WavReader. One well-formed file proves that the helper's layout is accepted; the damaged ones
 * differ from it in a single respect and must be refused with an error that names the file.
 */
#include "platform/audio/WavReader.h"
#include "platform/storage/HostileFiles.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace zintor;

namespace {

/// A WAV file of 16-bit PCM with these header values and four frames of sound.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    // WAV numbers are little-endian: 48000 is 0xBB80 and is written as 80 BB 00 00.
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    auto u32 = [&](uint32_t v) { return u16(uint16_t(v & 0xFFFF)) + u16(uint16_t(v >> 16)); };
    // 16 bytes are four frames of two 16-bit channels.
    std::string data(16, '\x01');
    std::string body = "WAVEfmt " + u32(16) + u16(format) + u16(channels) + u32(rate) +
                       u32(rate * channels * bits / 8) + u16(uint16_t(channels * bits / 8)) + u16(bits) +
                       "data" + u32(uint32_t(data.size())) + data;
    // The RIFF size counts what follows it, from "WAVE" on.
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

TEST(WavReader, ReadsPcmAndRefusesDamagedHeadersWithAReason) {
    test::ScratchFolder folder("wav-reader");
    auto file = folder.path / "x.wav";
    test::WriteText(file, Wav(1, 2, 48000, 16));
    std::string error;
    auto sound = WavReader::Read(file, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->sampleRate, 48000);
    EXPECT_EQ(sound->Frames(), 4u);

    const std::string good = Wav(1, 2, 48000, 16);
    // The cut file still declares 16 bytes of sound but holds 13.
    const std::pair<const char*, std::string> cases[] = {
        {"no channels", Wav(1, 0, 48000, 16)},
        {"a rate past 32 bits signed", Wav(1, 2, 0xFFFFFE22u, 16)},
        {"no rate", Wav(1, 2, 0, 16)},
        {"8-bit", Wav(1, 2, 48000, 8)},
        {"cut short", good.substr(0, good.size() - 3)},
        {"not RIFF", "RIFX" + good.substr(4)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        test::WriteText(file, bytes);
        // Clearing keeps the previous case's message from satisfying the check below.
        error.clear();
        EXPECT_FALSE(WavReader::Read(file, error));
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
}

} // namespace
