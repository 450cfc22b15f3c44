#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class ContentSizeFitter;
class LayoutElement;
class ScrollView;
class VerticalLayoutGroup;

/// For a scrolling panel: when it opens, scrolls to the top and lets its layout components arrange the
/// content for 0.1 s of game time, then switches them off (so they cost nothing while the panel shows);
/// when it closes, switches them on again. Every reference is optional. A panel closed within the 0.1 s
/// keeps its layout on: the pending switch-off is cancelled.
class DisableUILayout : public Component {
public:
    Ref<ScrollView> scrollRect;
    Ref<VerticalLayoutGroup> vertLayoutGroup;
    Ref<ContentSizeFitter> contSizeFitter;
    Ref<LayoutElement> layoutElement;

    void DisableElements();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetLayoutEnabled(bool on);
};

} // namespace zintor
