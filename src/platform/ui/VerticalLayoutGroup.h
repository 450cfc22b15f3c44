#pragma once

#include "platform/core/Component.h"

namespace zintor {

class RectTransform;

/// Stacks the active children of its object from the top down, each child taking its preferred height
/// (canvas units), with padding around them and spacing between them. While enabled it rewrites the
/// children's anchors and offsets at every layout; disabled, the children keep where it last put them.
class VerticalLayoutGroup final : public Component {
public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    /// Children are stretched to the group's width less the padding; otherwise they keep their width
    /// and are centred.
    bool childControlWidth = true;

    /// Rewrites the anchors and offsets of the active children of self's object for a group of the
    /// given width (canvas units); texts are measured at pixelsPerUnit.
    void Arrange(RectTransform& self, float width, float pixelsPerUnit);
    /// Padding plus the active children's preferred heights and the spacing between them.
    float PreferredHeight(RectTransform& self, float width, float pixelsPerUnit);
};

} // namespace zintor
