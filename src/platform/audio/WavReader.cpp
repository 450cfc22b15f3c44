/*
 * Loads a whole WAV file into memory and walks its chunks until it meets the sound data, which it
 * turns into float samples. The format chunk supplies the channels, rate and sample width that the
 * data chunk is decoded with, so it has to come first. Other chunks are stepped over. On failure
 * the reason goes into error and no sound is returned.
 */
#include "platform/audio/WavReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zintor {

namespace {
constexpr uint32_t kMaxSampleRate = 1000000;
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is made unsigned before its shift, because 128 or more moved up 24 bits does
    // not fit a signed int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
bool TagIs(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}
} // namespace

std::optional<WavReader::Sound> WavReader::Read(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read \"" + path.string() + "\"";
        return std::nullopt;
    }
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || !TagIs(b, 0, "RIFF") || !TagIs(b, 8, "WAVE")) {
        error = "\"" + path.string() + "\" is not a WAV file";
        return std::nullopt;
    }
    Sound sound;
    int format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = Get32(b, at + 4);
        size_t body = at + 8;
        // The loop condition keeps body within the buffer, so this subtraction cannot wrap,
        // whereas body + size could with a 32-bit size_t.
        if (size > b.size() - body) {
            error = "\"" + path.string() + "\" is cut short";
            return std::nullopt;
        }
        if (TagIs(b, at, "fmt ") && size >= 16) {
            format = Get16(b, body);
            sound.channels = Get16(b, body + 2);
            uint32_t rate = Get32(b, body + 4);
            // No sound card plays faster than this; a larger value is damage, not a rate.
            sound.sampleRate = rate <= kMaxSampleRate ? static_cast<int>(rate) : 0;
            bits = Get16(b, body + 14);
        } else if (TagIs(b, at, "data")) {
            if (sound.channels <= 0 || sound.sampleRate <= 0 ||
                !((format == 1 && bits == 16) || (format == 3 && bits == 32))) {
                error = "\"" + path.string() + "\" is not 16-bit or float PCM at a sample rate up to " +
                        std::to_string(kMaxSampleRate) + " Hz";
                return std::nullopt;
            }
            // A partial sample at the end is dropped: 5 bytes of 16-bit sound give 2 samples.
            size_t count = size / (bits / 8);
            sound.samples.resize(count);
            for (size_t i = 0; i < count; ++i) {
                if (bits == 16) {
                    // The cast brings back the sign, so 0x8000 becomes -32768 and then -1.0, while
                    // 16384 becomes 0.5.
                    sound.samples[i] = static_cast<int16_t>(Get16(b, body + 2 * i)) / 32768.0f;
                } else {
                    uint32_t raw = Get32(b, body + 4 * i);
                    std::memcpy(&sound.samples[i], &raw, 4);
                }
            }
            return sound;
        }
        // An odd-sized chunk is followed by a pad byte that its size leaves out: a 5-byte body
        // takes up 6.
        at = body + size + (size & 1);
    }
    error = "\"" + path.string() + "\" has no sound data";
    return std::nullopt;
}

} // namespace zintor
