#pragma once

#include "platform/core/Component.h"

namespace zintor {

/// Resizes its object's rectangle to the preferred size of what it holds (a layout element's setting,
/// a vertical layout group's children, a text's lines), about the pivot, at every layout while it is
/// enabled. Disabled, it leaves the rectangle at its last size.
class ContentSizeFitter final : public Component {
public:
    enum class Fit { Unconstrained, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::PreferredSize;
};

} // namespace zintor
