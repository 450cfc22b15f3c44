#pragma once

#include <cstdint>

namespace zintor {

/// Runs an engine's frames until it quits or a frame limit is reached: in a window (SdlApp) or headless
/// (HeadlessApp). The caller loads the first scene before Run.
class AppDriver {
public:
    virtual ~AppDriver() = default;
    /// Runs frames; returns the engine's exit code, or non-zero when the driver itself failed (a
    /// screenshot that could not be written).
    virtual int Run() = 0;
    virtual uint64_t FramesRun() const = 0;
};

} // namespace zintor
