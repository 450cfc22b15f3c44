#pragma once

namespace zintor {

class RectTransform;

/// The preferred sizes that layout groups and content-size fitters read, in canvas units. In order of
/// precedence: an enabled LayoutElement's setting, an enabled VerticalLayoutGroup's children (height
/// only), a Text's lines, the rectangle's current size.
class LayoutMetrics {
public:
    /// pixelsPerUnit is the canvas scale texts are set at, so that their line breaks match what is drawn.
    static float PreferredWidth(RectTransform& rect, float pixelsPerUnit);
    static float PreferredHeight(RectTransform& rect, float width, float pixelsPerUnit);
};

} // namespace zintor
