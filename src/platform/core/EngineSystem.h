#pragma once

namespace zintor {

class Camera;
class Engine;

/// A service that takes part in the frame (input, physics, interface, rendering, audio). The engine calls
/// these in the order of the frame, for systems in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    /// Phase 1: gather this frame's input.
    virtual void BeginFrame(Engine&) {}
    /// Phase 4, inside one physics step: simulate step seconds of game time and deliver its events.
    virtual void Simulate(Engine&, float /*step*/) {}
    /// Phase 7: interface layout, animation, presses.
    virtual void UpdateInterface(Engine&) {}
    /// Phase 8: draw (headless: visibility bookkeeping only).
    virtual void Render(Engine&) {}
    /// After the end-of-frame sequences (phase 9): present the frame.
    virtual void Present(Engine&) {}
    /// Just before a camera is drawn on request (Camera::Render), at any phase: bring what that camera
    /// draws up to date.
    virtual void PrepareCamera(Engine&, Camera&) {}
};

} // namespace zintor
