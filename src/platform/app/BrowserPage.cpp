#include "platform/app/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <memory>
#endif

namespace zintor::BrowserPage {

#ifndef __EMSCRIPTEN__

// Taken by value because the page keeps them; the desktop has no page.
// NOLINTBEGIN(performance-unnecessary-value-param)
void RunFrames(std::function<bool()>, std::function<void()>) {}
void OnVisibilityChange(std::function<void(bool)>) {}
// NOLINTEND(performance-unnecessary-value-param)
void MarkFirstFrame() {}
void WatchTouches() {}
double TouchLateBy(int64_t) {
    return 0;
}
void RequestFullscreen() {}
Rectangle SafeAreaFraction() {
    return {0, 0, 1, 1};
}
bool PrefersReducedMotion() {
    return false;
}

#else

namespace {

struct Frames {
    std::function<bool()> step;
    std::function<void()> finished;
};

void RunOneFrame(void* data) {
    auto* frames = static_cast<Frames*>(data);
    if (frames->step()) {
        return;
    }
    emscripten_cancel_main_loop();
    std::unique_ptr<Frames> done(frames);
    done->finished();
}

// clang-format off
EM_JS(void, zintor_page_listen_js, (void* handler), {
    var tell = function(hidden) { _zintor_page_visibility(handler, hidden ? 1 : 0); };
    document.addEventListener("visibilitychange", function() { tell(document.visibilityState === "hidden"); });
    window.addEventListener("pagehide", function() { tell(true); });
    window.addEventListener("pageshow", function(event) { if (event.persisted) tell(false); });
});
// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zintor_page_visibility(void* handler, int hidden) {
    (*static_cast<std::function<void(bool)>*>(handler))(hidden != 0);
}

void RunFrames(std::function<bool()> step, std::function<void()> finished) {
    auto* frames = new Frames{std::move(step), std::move(finished)};
    // 0 frames per second: the browser's animation frames; false: return now instead of unwinding.
    emscripten_set_main_loop_arg(&RunOneFrame, frames, 0, false);
}

void OnVisibilityChange(std::function<void(bool hidden)> handler) {
    // The page holds the handler for as long as it lives.
    zintor_page_listen_js(new std::function<void(bool)>(std::move(handler)));
}

void MarkFirstFrame() {
    EM_ASM({ Module.zintorFirstFrameAt = performance.now(); });
}

// clang-format off
EM_JS(void, zintor_page_watch_touches_js, (), {
    Module.zintorTouchesLate = {};
    // Before the game's own listener: how long ago, by the event's own time, the finger landed.
    window.addEventListener("touchstart", function(event) {
        var late = Math.max(0, performance.now() - event.timeStamp);
        for (var i = 0; i < event.changedTouches.length; ++i) {
            Module.zintorTouchesLate[event.changedTouches[i].identifier] = late;
        }
    }, { capture: true, passive: true });
});
EM_JS(double, zintor_page_touch_late_js, (double identifier), {
    var late = Module.zintorTouchesLate && Module.zintorTouchesLate[identifier];
    if (late === undefined) return 0;
    delete Module.zintorTouchesLate[identifier];
    return late / 1000;
});
EM_JS(void, zintor_page_fullscreen_js, (), {
    if (Module.zintorFullscreenAsked) return;
    Module.zintorFullscreenAsked = true;
    var element = document.documentElement;
    if (!element.requestFullscreen || document.fullscreenElement) return;
    element.requestFullscreen({ navigationUI: "hide" }).catch(function(error) {
        console.info("zintor: no full screen: " + error.message);
    });
});
EM_JS(int, zintor_page_reduced_motion_js, (), {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
EM_JS(void, zintor_page_safe_area_js, (float* fraction), {
    var area = window.zintorSafeArea || [0, 0, 1, 1];
    for (var i = 0; i < 4; ++i) HEAPF32[(fraction >> 2) + i] = area[i];
});
// clang-format on

void WatchTouches() {
    zintor_page_watch_touches_js();
}

double TouchLateBy(int64_t identifier) {
    // A figure beyond a quarter of a second is no frame's lateness but a stale event.
    return std::min(zintor_page_touch_late_js(double(identifier)), 0.25);
}

void RequestFullscreen() {
    zintor_page_fullscreen_js();
}

Rectangle SafeAreaFraction() {
    float f[4] = {0, 0, 1, 1};
    zintor_page_safe_area_js(f);
    return {f[0], f[1], f[2], f[3]};
}

bool PrefersReducedMotion() {
    return zintor_page_reduced_motion_js() != 0;
}

#endif

} // namespace zintor::BrowserPage
