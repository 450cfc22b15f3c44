#include "screens/DisableUILayout.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace zintor {

namespace {
constexpr const char* kDisableElements = "DisableElements";
constexpr float kArrangeSeconds = 0.1f;
} // namespace

void DisableUILayout::OnEnable() {
    if (scrollRect) {
        scrollRect->SetVerticalPosition(1);
    }
    Invoke(&DisableUILayout::DisableElements, kDisableElements, kArrangeSeconds);
}

void DisableUILayout::DisableElements() {
    SetLayoutEnabled(false);
}

void DisableUILayout::OnDisable() {
    // Left pending, the call would switch the layout off while the panel is closed, or in the first
    // moment of its next opening.
    CancelInvoke(kDisableElements);
    SetLayoutEnabled(true);
}

void DisableUILayout::SetLayoutEnabled(bool on) {
    if (vertLayoutGroup) {
        vertLayoutGroup->SetEnabled(on);
    }
    if (contSizeFitter) {
        contSizeFitter->SetEnabled(on);
    }
    if (layoutElement) {
        layoutElement->SetEnabled(on);
    }
}

} // namespace zintor
