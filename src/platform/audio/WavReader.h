#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

/// Reads a WAV file of 16-bit integer or 32-bit float PCM into float samples, for checking what the
/// mixer wrote and for tools.
class WavReader {
public:
    struct Sound {
        int sampleRate = 0;
        int channels = 0;
        /// Interleaved, in -1..1.
        std::vector<float> samples;
        size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    };

    /// The file's sound, or nothing with the reason in error (missing file, not a WAV, unknown encoding,
    /// cut short).
    static std::optional<Sound> Read(const std::filesystem::path& path, std::string& error);
};

} // namespace zintor
