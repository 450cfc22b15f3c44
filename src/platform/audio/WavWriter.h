#pragma once

#include "platform/audio/AudioSink.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zintor {

/// Writes stereo sound to a WAV file: 16-bit PCM at the given rate. The header's lengths are filled in
/// by Finish (or the destructor), so the file is complete once either has run.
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

    std::FILE* file;
    std::filesystem::path path;
    int sampleRate;
    uint64_t frames = 0;
    bool failed = false;
    std::vector<int16_t> pcm;
};

} // namespace zintor
