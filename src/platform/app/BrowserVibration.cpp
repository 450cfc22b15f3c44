#include "platform/app/BrowserVibration.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zintor {

namespace {

#ifdef __EMSCRIPTEN__
// The call is looked up each time: a page may lack it, and a test page stands in its own.
// clang-format off
EM_JS(void, zintor_vibrate_js, (int milliseconds), {
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") {
        navigator.vibrate(milliseconds);
    }
});
// clang-format on
#else
void zintor_vibrate_js(int) {}
#endif

} // namespace

int BrowserVibration::Milliseconds(float strength, float seconds) {
    if (!(strength > 0) || !(seconds > 0)) {
        return 0;
    }
    return int(std::lround(std::min(seconds, 1.0f) * 1000));
}

void BrowserVibration::Pulse(float strength, float seconds) {
    zintor_vibrate_js(Milliseconds(strength, seconds));
}

} // namespace zintor
