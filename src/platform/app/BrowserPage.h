#pragma once

#include "platform/core/Rectangle.h"

#include <cstdint>
#include <functional>

namespace zintor {

/// The web page a frame driver runs in (web build only; on the desktop these do nothing). A browser
/// gives a page no loop of its own: it calls back once per animation frame, and none while the page is
/// hidden, so the driver's Step runs from there instead of from a blocking loop.
namespace BrowserPage {

/// Calls step once per animation frame until it returns false, then finished once. Returns at once.
void RunFrames(std::function<bool()> step, std::function<void()> finished);
/// handler(true) runs when the page is hidden (another tab or app, the screen off) and when it is being
/// left (pagehide), handler(false) when it is shown again. Both come straight from the browser's event,
/// outside any frame: the only moment a page that is being closed can still save.
void OnVisibilityChange(std::function<void(bool hidden)> handler);
/// Marks the page's first drawn frame for whoever measures it (Module.zintorFirstFrameAt, in
/// milliseconds of performance.now()).
void MarkFirstFrame();
/// Starts noting when each touch landed by the browser's own clock of events (once, at the start).
void WatchTouches();
/// How much earlier than the browser handed it over the touch with this identifier landed, in seconds
/// (browsers pass touches on at their next frame); 0 when unknown. Each touch's figure is read once.
double TouchLateBy(int64_t identifier);
/// Asks for the whole screen, the first time only (a player who left it stays out); where the browser
/// offers it.
void RequestFullscreen();
/// The safe area the page reports (env(safe-area-inset-*)) as fractions of the game's canvas (x, y,
/// width, height, origin lower left); the whole canvas where there is no notch.
Rectangle SafeAreaFraction();
/// Whether the player's browser asks pages for reduced motion (prefers-reduced-motion: reduce); false
/// on the desktop, which has no such question.
bool PrefersReducedMotion();

} // namespace BrowserPage
} // namespace zintor
