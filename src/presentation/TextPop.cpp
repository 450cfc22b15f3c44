/*
 * Polls the text on its object each frame and runs a swell and return when it differs from the
 * last one seen. The clock gives the time, ScaleAt the size.
 */
#include "presentation/TextPop.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace zintor {

float TextPop::ScaleAt(float t) const {
    if (t <= 0 || t >= seconds) {
        return 1;
    }
    float rise = seconds / 3;
    if (t < rise) {
        float u = t / rise;
        // Half way up the rise with the default peak, this is 1 + 0.2 * 0.75 = 1.15.
        return 1 + (peakScale - 1) * (1 - (1 - u) * (1 - u)); // eased out to the peak
    }
    float u = (t - rise) / (seconds - rise);
    return peakScale + (1 - peakScale) * u * u * (3 - 2 * u); // eased back down
}

void TextPop::OnFirstFrame() {
    text = GetObject().GetComponent<Text>();
    if (text) {
        // Taking the opening text as already seen keeps it from popping.
        shown = text->GetText();
    }
}

void TextPop::OnFrame() {
    if (!text) {
        return;
    }
    // A change during a pop starts the pop over.
    if (text->GetText() != shown) {
        shown = text->GetText();
        pop.Start();
    } else if (!pop.Advance(GetEngine().GetTime().RealFrameTime(), seconds)) {
        return;
    }
    float s = ScaleAt(pop.Elapsed()); // 1 once the pop is over
    Vector old = GetObject().GetTransform().LocalScale();
    GetObject().GetTransform().SetLocalScale({s, s, old.z});
}

} // namespace zintor
