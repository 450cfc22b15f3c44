#pragma once

#include "platform/core/Component.h"

namespace zintor {

/// Overrides the size that layout groups and content-size fitters read for this object. A negative
/// value means "not set": the size then comes from the object's content (a text's lines, a layout
/// group's children) or its own rectangle. Canvas units.
class LayoutElement final : public Component {
public:
    float preferredWidth = -1;
    float preferredHeight = -1;
};

} // namespace zintor
