#pragma once

#include "platform/audio/AudioSink.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zintor {

/// Writes stereo sound to a WAV file: 16-bit PCM at the given rate. The header's lengths are brought up
/// to date after every second of sound and by Finish (or the destructor), so a recording cut short by a
/// kill is still a WAV file of all but its last second.
class WavWriter : public AudioSink {
public:
    /// Creates or truncates the file; nothing, with the reason in error, when it cannot be opened.
    static std::unique_ptr<WavWriter> Open(const std::filesystem::path& path, int sampleRate,
                                           std::string& error);
    ~WavWriter() override;

    void Write(const float* stereo, size_t frames) override;
    bool Finish(std::string& error) override;
    uint64_t FramesWritten() const { return frames; }

    WavWriter(std::FILE* file, std::filesystem::path path, int sampleRate);

private:
    void WriteHeader();
    void UpdateHeader();

    std::FILE* file;
    std::filesystem::path path;
    int sampleRate;
    uint64_t frames = 0;
    uint64_t framesInHeader = 0;
    bool failed = false;
    std::vector<int16_t> pcm;
};

} // namespace zintor
