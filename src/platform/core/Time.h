#pragma once

#include <algorithm>
#include <cstdint>

namespace zintor {

/// The time values of the current frame. Scaled values are multiplied by the time scale, real ones not.
/// All in seconds.
class Time {
public:
    /// Longest frame the engine accepts; a longer gap (a breakpoint, a stall) counts as this long.
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    /// The global time scale, >= 0. 0 freezes scaled time and runs no physics step.
    float Scale() const { return scale; }
    void SetScale(float s) { scale = std::max(0.0f, s); }

    /// Scaled time since the previous frame.
    float FrameTime() const { return frameTime; }
    /// Real time since the previous frame, clamped to kMaxFrameTime. Inside a physics step this is
    /// still the frame's own value.
    float RealFrameTime() const { return realFrameTime; }
    /// Scaled and real time since the process started.
    double TimeSinceStart() const { return timeSinceStart; }
    double RealTimeSinceStart() const { return realTimeSinceStart; }

    /// Length of one physics step in game time (default 0.02 s).
    float FixedStep() const { return fixedStep; }
    void SetFixedStep(float s) { fixedStep = std::max(1e-4f, s); }
    /// Fixed step / time scale at the latest physics step; keeps its value while no step runs.
    float RealPhysicsStepLength() const { return realPhysicsStepLength; }

    /// Frames begun since start (the first frame is 1) and physics steps run since start.
    uint64_t FrameCount() const { return frameCount; }
    uint64_t PhysicsStepCount() const { return physicsStepCount; }
    /// Drops the game time gathered towards the next physics step: the next step comes a whole fixed
    /// step of game time from now, whatever came before.
    void RestartFixedSteps() { accumulator = 0; }
    bool InPhysicsStep() const { return inPhysicsStep; }

private:
    friend class Engine;
    float scale = 1;
    float frameTime = 0;
    float realFrameTime = 0;
    double timeSinceStart = 0;
    double realTimeSinceStart = 0;
    float fixedStep = 0.02f;
    float realPhysicsStepLength = 0.02f;
    double accumulator = 0;
    uint64_t frameCount = 0;
    uint64_t physicsStepCount = 0;
    bool inPhysicsStep = false;
};

} // namespace zintor
