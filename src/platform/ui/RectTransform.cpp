/*
 * Converts between the stored form of a rectangle, anchors plus offsets, and the forms callers
 * work in: size, pivot position and resolved edges. The setters change only the stored form, so
 * LayoutRect() and ScreenRect() keep their earlier values. Apart from that, GetParts() keeps the
 * object's interface components for reuse.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace zintor {

void RectTransform::Set(Vector2 newAnchorMin, Vector2 newAnchorMax, Vector2 newOffsetMin,
                        Vector2 newOffsetMax) {
    anchorMin = newAnchorMin;
    anchorMax = newAnchorMax;
    offsetMin = newOffsetMin;
    offsetMax = newOffsetMax;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    // offsetMax counts from the upper right anchor, so an inset of 10 is stored as -10.
    Set({0, 0}, {1, 1}, {left, bottom}, {-right, -top});
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 newPivot) {
    anchorMin = anchorMax = anchor;
    // Must come before the offsets, which read it: size 100 by 40 at (10, 0) with a centred pivot
    // gives offsets (-40, -20) and (60, 20).
    pivot = newPivot;
    offsetMin = {position.x - size.x * pivot.x, position.y - size.y * pivot.y};
    offsetMax = {offsetMin.x + size.x, offsetMin.y + size.y};
}

void RectTransform::SetSizeDelta(Vector2 size) {
    // Read before the offsets change, because the position is derived from them.
    Vector2 position = AnchoredPosition();
    offsetMin = {position.x - size.x * pivot.x, position.y - size.y * pivot.y};
    offsetMax = {offsetMin.x + size.x, offsetMin.y + size.y};
}

Vector2 RectTransform::AnchoredPosition() const {
    Vector2 size = SizeDelta();
    return {offsetMin.x + size.x * pivot.x, offsetMin.y + size.y * pivot.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Vector2 delta = position - AnchoredPosition();
    offsetMin = offsetMin + delta;
    offsetMax = offsetMax + delta;
}

void RectTransform::SetWidth(float width) {
    // Takes off what the anchors span: in a parent 400 wide, anchors 0.25 and 0.75 span 200, so
    // width 260 stores a delta of 60. While parentSize is still zero, the whole width becomes the
    // delta.
    SetSizeDelta({width - parentSize.x * (anchorMax.x - anchorMin.x), SizeDelta().y});
}

void RectTransform::SetHeight(float height) {
    SetSizeDelta({SizeDelta().x, height - parentSize.y * (anchorMax.y - anchorMin.y)});
}

Rectangle RectTransform::Resolve(const Rectangle& parent, Vector2 aMin, Vector2 aMax, Vector2 oMin,
                                 Vector2 oMax) {
    float x0 = parent.x + parent.width * aMin.x + oMin.x;
    float y0 = parent.y + parent.height * aMin.y + oMin.y;
    float x1 = parent.x + parent.width * aMax.x + oMax.x;
    float y1 = parent.y + parent.height * aMax.y + oMax.y;
    // Not clamped: edges that cross give a negative size.
    return {x0, y0, x1 - x0, y1 - y0};
}

const RectTransform::Parts& RectTransform::GetParts() {
    const auto& components = GetObject().Components();
    const void* last = components.empty() ? nullptr : components.back().get();
    // Count and last address stand for the whole list. partsCount starts at the largest size_t, so
    // the first call fills the parts.
    if (components.size() != partsCount || last != partsLast) {
        const SceneObject& object = GetObject();
        // Filled by position, so the order must follow the members of Parts.
        parts = {object.GetComponent<Graphic>(),
                 object.GetComponent<Selectable>(),
                 object.GetComponent<CanvasGroup>(),
                 object.GetComponent<ScrollView>(),
                 object.GetComponent<VerticalLayoutGroup>(),
                 object.GetComponent<ContentSizeFitter>(),
                 object.GetComponent<LayoutElement>(),
                 object.GetComponent<Canvas>()};
        partsCount = components.size();
        partsLast = last;
    }
    return parts;
}

} // namespace zintor
