#include "platform/ui/CanvasGroup.h"

#include <algorithm>

namespace zintor {

namespace {
// An eased fade ends on 1 but may stop a rounding error short of it.
constexpr float kFullAlpha = 0.999f;
} // namespace

void CanvasGroup::Observe(uint64_t frame, float realDeltaTime) {
    if (seenFrame == frame) {
        return; // laid out twice in a frame (a card drawn by its own camera): one frame's time
    }
    float now = std::clamp(alpha, 0.0f, 1.0f);
    // Not laid out in the frame before: it was away (inactive, or inside a faded-out panel) and comes in
    // as if new.
    bool fresh = seenFrame == 0 || seenFrame + 1 != frame;
    // Once its alpha falls it counts as going until it is full again.
    fadingOut = !fresh && (now < lastAlpha || (fadingOut && now < kFullAlpha));
    if (now < kFullAlpha || fresh) {
        shownSeconds = 0;
    } else {
        shownSeconds += realDeltaTime;
    }
    bool settled = settleSeconds <= 0 || (now >= kFullAlpha && shownSeconds >= settleSeconds);
    takesPresses = !fadingOut && settled;
    lastAlpha = now;
    seenFrame = frame;
}

} // namespace zintor
