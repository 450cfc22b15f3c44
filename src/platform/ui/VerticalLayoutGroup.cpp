/*
 * Stacks child rectangles in two passes that share one rule for width and one for which children
 * count. Arrange writes anchors and offsets, and PreferredHeight adds up the same heights without
 * moving anything. Both measure through LayoutMetrics at the width a child will get, since height
 * may depend on it.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutMetrics.h"
#include "platform/ui/RectTransform.h"

namespace zintor {

namespace {
// Children that are switched off or have no RectTransform are passed over, so they take up neither
// height nor spacing.
template <class Visit> void ForEachActiveChild(RectTransform& self, Visit visit) {
    for (Transform* child : self.GetObject().GetTransform().Children()) {
        SceneObject& object = child->GetObject();
        if (!object.ActiveSelf()) {
            continue;
        }
        if (auto* rect = object.GetComponent<RectTransform>()) {
            visit(*rect);
        }
    }
}
} // namespace

float VerticalLayoutGroup::ChildWidth(RectTransform& child, float inner, float pixelsPerUnit) const {
    // A child's own rectangle is last frame's result, nothing at all before its first layout: the
    // preferred width (a layout element's, a text's, else that rectangle's) holds from the start.
    return childControlWidth ? inner : LayoutMetrics::PreferredWidth(child, pixelsPerUnit);
}

void VerticalLayoutGroup::Arrange(RectTransform& self, float width, float pixelsPerUnit) {
    float inner = width - paddingLeft - paddingRight;
    float top = paddingTop;
    ForEachActiveChild(self, [&](RectTransform& child) {
        float childWidth = ChildWidth(child, inner, pixelsPerUnit);
        float height = LayoutMetrics::PreferredHeight(child, childWidth, pixelsPerUnit);
        float left = childControlWidth ? paddingLeft : paddingLeft + (inner - childWidth) / 2;
        // Both anchors sit at the parent's top left corner, so the offsets below it are negative.
        // With paddingTop 10, spacing 5 and heights 20 and 30, the children span -10 to -30 and
        // -35 to -65.
        child.anchorMin = child.anchorMax = {0, 1};
        child.offsetMin = {left, -top - height};
        child.offsetMax = {left + childWidth, -top};
        top += height + spacing;
    });
}

float VerticalLayoutGroup::PreferredHeight(RectTransform& self, float width, float pixelsPerUnit) {
    float inner = width - paddingLeft - paddingRight;
    float total = paddingTop + paddingBottom;
    int count = 0;
    ForEachActiveChild(self, [&](RectTransform& child) {
        float childWidth = ChildWidth(child, inner, pixelsPerUnit);
        total += LayoutMetrics::PreferredHeight(child, childWidth, pixelsPerUnit);
        ++count;
    });
    // Spacing lies between children, so one child or none adds nothing.
    return count > 1 ? total + spacing * float(count - 1) : total;
}

} // namespace zintor
