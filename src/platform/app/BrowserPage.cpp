#include "platform/app/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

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

#endif

} // namespace zintor::BrowserPage
