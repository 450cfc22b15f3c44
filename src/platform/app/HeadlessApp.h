#pragma once

#include "platform/app/FrameStats.h"
#include "platform/core/Engine.h"

#include <chrono>
#include <cstdint>

namespace zintor {

struct HeadlessSettings {
    /// Seconds of wall time each frame pretends to take.
    float frameTime = 1.0f / 60.0f;
    /// Stop after this many frames; 0 runs until the game asks to quit.
    uint64_t maxFrames = 0;
    /// Sleep so frames come at their real pace instead of as fast as the CPU allows.
    bool paced = false;
    /// When set, each frame is measured into it.
    FrameStats* stats = nullptr;
};

/// The frame driver without a window, GL context or sound card: the same engine and scenes, frames of a
/// chosen length. One frame per Step call, so no loop blocks the caller.
class HeadlessApp {
public:
    HeadlessApp(Engine& engine, HeadlessSettings settings) : engine(engine), settings(settings) {}

    /// Runs one frame; false once the game asked to quit or the frame limit is reached.
    bool Step();
    /// Steps until Step returns false; the engine's exit code.
    int Run();
    uint64_t FramesRun() const { return framesRun; }

private:
    Engine& engine;
    HeadlessSettings settings;
    uint64_t framesRun = 0;
    std::chrono::steady_clock::time_point nextFrame{};
};

} // namespace zintor
