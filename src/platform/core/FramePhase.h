#pragma once

#include <string_view>

namespace zintor {

/// The phases of one engine frame, in the order they run (Engine::Frame); None between frames.
enum class FramePhase {
    None,
    Input,           // systems gather this frame's input
    TimeValues,      // the frame's time values
    FirstFrameSteps, // components that have not had their first-frame step
    PhysicsSteps,    // the fixed physics steps due this frame
    FrameSteps,      // per-frame steps of active, enabled components
    DelayedCalls,    // due delayed calls, then sequences waiting a frame, real seconds or a condition
    Interface,       // layout, animation, presses
    Rendering,       // drawing (headless: visibility bookkeeping)
    EndOfFrame,      // sequences waiting for the end of the frame, then the frame is presented
    Cleanup,         // deferred destruction and scene activation
};

/// The phase's name as a log or an error shows it.
constexpr std::string_view FramePhaseName(FramePhase phase) {
    switch (phase) {
    case FramePhase::None:
        return "between frames";
    case FramePhase::Input:
        return "input";
    case FramePhase::TimeValues:
        return "time values";
    case FramePhase::FirstFrameSteps:
        return "first-frame steps";
    case FramePhase::PhysicsSteps:
        return "physics steps";
    case FramePhase::FrameSteps:
        return "per-frame steps";
    case FramePhase::DelayedCalls:
        return "delayed calls and sequences";
    case FramePhase::Interface:
        return "interface";
    case FramePhase::Rendering:
        return "rendering";
    case FramePhase::EndOfFrame:
        return "end of frame";
    case FramePhase::Cleanup:
        return "destruction and scene activation";
    }
    return "unknown";
}

} // namespace zintor
