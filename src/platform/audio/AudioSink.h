#pragma once

#include <cstddef>
#include <string>

namespace zintor {

/// Receives a copy of everything the mixer produces, on the main thread: interleaved stereo floats at
/// the device's rate, in order, without gaps.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Write(const float* stereo, size_t frames) = 0;
    /// Completes what was written (a file's header, say); false with the reason in error on failure.
    virtual bool Finish(std::string& error) = 0;
};

} // namespace zintor
