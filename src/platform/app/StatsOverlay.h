#pragma once

#include "platform/app/FrameStats.h"
#include "platform/core/EngineSystem.h"
#include "platform/render/OverlayDrawList.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zintor {

class UISystem;

/// A small box in the top-left corner of the window with the frame figures of the run so far, live:
/// frame time and main-thread CPU per frame (p50, p95, p99, max), allocations per frame and peak
/// resident memory, the same figures --stats prints at exit. It is how a player (or we) sees a hitch.
/// Hidden until Toggle; while hidden it costs nothing. The text is redrawn a few times a second, in
/// the interface font (the UISystem's; without one nothing is drawn), over everything else: add it after
/// the UISystem, so that its quads come last in the OverlayDrawList. Drawing it allocates nothing once
/// its first text is made.
class StatsOverlay : public EngineSystem {
public:
    explicit StatsOverlay(const FrameStats& stats);

    void Toggle();
    bool Visible() const { return visible; }

    void UpdateInterface(Engine& engine) override;
    /// A camera drawn on request redraws the interface; the box goes back on top of it.
    void PrepareCamera(Engine& engine, Camera& camera) override;

    /// The lines shown, as last worked out (for tests and the log).
    static constexpr int kLines = 4;
    const std::array<std::array<char, 96>, kLines>& Lines() const { return lines; }

    /// Frames between two refreshes of the figures.
    static constexpr int kRefreshFrames = 15;

private:
    void Refresh(Engine& engine);
    void Append(Engine& engine);
    /// The quads of the lines at pixelSize, from the top-left corner of a screen height pixels tall.
    void Lay(UISystem& ui, int pixelSize, int screenHeight);

    const FrameStats& stats;
    bool visible = false;
    int framesToRefresh = 0;
    uint32_t atlasGeneration = 0;
    std::array<std::array<char, 96>, kLines> lines{};
    std::vector<OverlayQuad> quads;
};

} // namespace zintor
