/*
 * Keeps a scroll offset within the range and moves the content by it. Drags change the offset and
 * velocity; Update then measures the range, applies a pending position or glide, and writes the
 * result to the content.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace zintor {

float ScrollView::VerticalPosition() const {
    // Offset 30 in a range of 120 gives 0.75.
    return range > 0 ? 1 - offset / range : 1;
}

void ScrollView::SetVerticalPosition(float position) {
    position = std::isnan(position) ? 1 : std::clamp(position, 0.0f, 1.0f);
    velocity = 0;
    offset = (1 - position) * range;
    // The content may not have been measured yet (a panel opening this frame): apply it once it is.
    pendingPosition = position;
}

void ScrollView::Update(float viewportHeight, float realDeltaTime) {
    RectTransform* rect = content.Get();
    if (!rect) {
        return;
    }
    range = std::max(0.0f, rect->LayoutRect().height - viewportHeight);
    // Stays in force until BeginDrag clears it, so the position holds when the range changes.
    if (pendingPosition >= 0) {
        offset = (1 - pendingPosition) * range;
    }
    if (!dragging && velocity != 0) {
        offset += velocity * realDeltaTime;
        // The power makes the decay independent of frame rate: two half-second steps slow it as
        // much as one full second.
        velocity *= std::pow(decelerationRate, realDeltaTime);
        if (std::fabs(velocity) < 1) {
            velocity = 0;
        }
    }
    float clamped = std::clamp(offset, 0.0f, range);
    // Reaching either end stops the glide.
    if (clamped != offset) {
        velocity = 0;
        offset = clamped;
    }
    rect->SetAnchoredPosition({rect->AnchoredPosition().x, offset});
}

void ScrollView::BeginDrag() {
    dragging = true;
    velocity = 0;
    pendingPosition = -1;
}

void ScrollView::Drag(float deltaUnits, float realDeltaTime) {
    offset = std::clamp(offset + deltaUnits, 0.0f, range);
    if (realDeltaTime > 0) {
        // Smoothed, so that one uneven frame does not decide the flick.
        velocity = velocity * 0.5f + 0.5f * deltaUnits / realDeltaTime;
    }
}

void ScrollView::EndDrag() {
    // Velocity is kept, so the next Update starts the glide.
    dragging = false;
}

} // namespace zintor
