#include "presentation/CentredPair.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zintor {

void CentredPair::OnFrame() {
    RectTransform* left = first ? first->GetObject().GetComponent<RectTransform>() : nullptr;
    RectTransform* right = second ? second->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!left || !right || left->PixelsPerUnit() <= 0) {
        return; // not laid out yet
    }
    float pixelsPerUnit = left->PixelsPerUnit();
    float firstWidth = first->PreferredWidth(pixelsPerUnit),
          secondWidth = second->PreferredWidth(pixelsPerUnit);
    float start = -(firstWidth + gap + secondWidth) / 2;
    // The texts hug the facing sides of their rectangles: the first its right edge, the second its left.
    float firstHalf = left->LayoutRect().width / 2, secondHalf = right->LayoutRect().width / 2;
    left->SetAnchoredPosition({start + firstWidth - firstHalf, left->AnchoredPosition().y});
    right->SetAnchoredPosition({start + firstWidth + gap + secondHalf, right->AnchoredPosition().y});
}

} // namespace zintor
