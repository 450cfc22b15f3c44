#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutMetrics.h"
#include "platform/ui/RectTransform.h"

namespace zintor {

namespace {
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

void VerticalLayoutGroup::Arrange(RectTransform& self, float width, float pixelsPerUnit) {
    float inner = width - paddingLeft - paddingRight;
    float top = paddingTop;
    ForEachActiveChild(self, [&](RectTransform& child) {
        float childWidth = childControlWidth ? inner : child.LayoutRect().width;
        float height = LayoutMetrics::PreferredHeight(child, childWidth, pixelsPerUnit);
        float left = childControlWidth ? paddingLeft : paddingLeft + (inner - childWidth) / 2;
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
        float childWidth = childControlWidth ? inner : child.LayoutRect().width;
        total += LayoutMetrics::PreferredHeight(child, childWidth, pixelsPerUnit);
        ++count;
    });
    return count > 1 ? total + spacing * float(count - 1) : total;
}

} // namespace zintor
