#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class ContentSizeFitter;
class LayoutElement;

/// Gives the layout element on its object a fixed preferred width on screens at least that wide (a
/// tablet or a desktop window), switching the element and the content-size fitter on; on narrower
/// screens both keep what the scene gave them. Acts once, when created.
class ScreenSizeChecker : public Component {
public:
    /// Pixels.
    int preferredWidth = 0;

protected:
    void OnCreate() override;

private:
    Ref<LayoutElement> layoutElement;
    Ref<ContentSizeFitter> contentFitter;
};

} // namespace zintor
