#pragma once

#include "platform/app/AppDriver.h"
#include "platform/app/FrameStats.h"
#include "platform/core/Engine.h"

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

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
    /// When not empty, frame i lasts frameTimes[i] instead (a recording's frames), and the driver stops
    /// after the last of them.
    std::vector<float> frameTimes{};
};

/// The frame driver without a window, GL context or sound card: the same engine and scenes, frames of a
/// chosen length. One frame per Step call, so no loop blocks the caller.
class HeadlessApp : public AppDriver {
public:
    HeadlessApp(Engine& engine, HeadlessSettings settings) : engine(engine), settings(std::move(settings)) {}

    /// Runs one frame; false once the game asked to quit or the frame limit is reached.
    bool Step();
    /// Steps until Step returns false; the engine's exit code.
    int Run() override;
    uint64_t FramesRun() const override { return framesRun; }

private:
    bool Finished() const;

    Engine& engine;
    HeadlessSettings settings;
    uint64_t framesRun = 0;
    std::chrono::steady_clock::time_point nextFrame{};
};

} // namespace zintor
