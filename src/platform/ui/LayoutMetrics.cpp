/*
 * Answers size queries by trying one source after another and returning from the first that
 * applies, so the order of the tests is the precedence. Both methods read the components that the
 * rectangle keeps in its Parts.
 */
#include "platform/ui/LayoutMetrics.h"

#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace zintor {

namespace {
Text* TextOf(const RectTransform::Parts& parts) {
    // The cast gives null for a missing graphic or one that is not a text, and the query falls
    // through.
    Text* text = dynamic_cast<Text*>(parts.graphic);
    return text && text->Enabled() ? text : nullptr;
}
} // namespace

float LayoutMetrics::PreferredWidth(RectTransform& rect, float pixelsPerUnit) {
    const RectTransform::Parts& parts = rect.GetParts();
    // A preferred width of 0 counts as set.
    if (parts.layoutElement && parts.layoutElement->Enabled() && parts.layoutElement->preferredWidth >= 0) {
        return parts.layoutElement->preferredWidth;
    }
    // A layout group is not asked for a width, so its object reports its text's or its current
    // one.
    if (Text* text = TextOf(parts)) {
        return text->PreferredWidth(pixelsPerUnit);
    }
    return rect.LayoutRect().width;
}

float LayoutMetrics::PreferredHeight(RectTransform& rect, float width, float pixelsPerUnit) {
    const RectTransform::Parts& parts = rect.GetParts();
    if (parts.layoutElement && parts.layoutElement->Enabled() && parts.layoutElement->preferredHeight >= 0) {
        return parts.layoutElement->preferredHeight;
    }
    if (parts.layoutGroup && parts.layoutGroup->Enabled()) {
        return parts.layoutGroup->PreferredHeight(rect, width, pixelsPerUnit);
    }
    if (Text* text = TextOf(parts)) {
        return text->PreferredHeight(width, pixelsPerUnit);
    }
    return rect.LayoutRect().height;
}

} // namespace zintor
