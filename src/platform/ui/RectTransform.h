#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rectangle.h"
#include "platform/core/Vector.h"

#include <cstddef>

namespace zintor {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class ScrollView;
class Selectable;
class VerticalLayoutGroup;

/// The layout rectangle of an interface object. Its corners are anchored to fractions of the parent's
/// rectangle (anchorMin lower left, anchorMax upper right, 0..1 on each axis, origin lower left) and
/// offset from those anchor points by offsetMin and offsetMax, in canvas units (pixels of the canvas's
/// reference resolution). The pivot (fractions of its own size) is the point it scales about; the
/// object's Transform local scale (x, y) scales it and its children about the pivot.
///
/// Equal anchors give a fixed-size rectangle placed relative to one point of the parent; anchors (0, 0)
/// and (1, 1) with zero offsets stretch it over the whole parent.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 offsetMin{-50, -50};
    Vector2 offsetMax{50, 50};
    Vector2 pivot{0.5f, 0.5f};

    /// Anchors and offsets in one call; the common way scene builders place a rectangle.
    void Set(Vector2 newAnchorMin, Vector2 newAnchorMax, Vector2 newOffsetMin, Vector2 newOffsetMax);
    /// Stretches over the parent with the given insets (canvas units, left/bottom/right/top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    /// A fixed-size rectangle whose pivot sits at position from the point anchor of the parent.
    void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 newPivot = {0.5f, 0.5f});

    /// offsetMax - offsetMin: the size beyond what the anchors span.
    Vector2 SizeDelta() const { return offsetMax - offsetMin; }
    /// Keeps the pivot where it is.
    void SetSizeDelta(Vector2 size);
    /// The pivot's offset from the anchor reference point (anchors interpolated by the pivot).
    Vector2 AnchoredPosition() const;
    /// Moves both offsets; the size stays.
    void SetAnchoredPosition(Vector2 position);
    /// Sets the width (or height) in canvas units against the parent size of the latest layout, keeping
    /// the pivot in place.
    void SetWidth(float width);
    void SetHeight(float height);

    /// The rectangle the anchors and offsets give inside a parent rectangle (canvas units).
    static Rectangle Resolve(const Rectangle& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
                             Vector2 offsetMax);

    // --- Results of the latest layout (phase 7); kept while a CanvasGroup above fades it to alpha 0 ---

    /// In canvas units, relative to the canvas's lower left, before any scaling by Transform scales.
    const Rectangle& LayoutRect() const { return layoutRect; }
    /// Where it is drawn, in screen pixels (origin lower left), every scale applied.
    const Rectangle& ScreenRect() const { return screenRect; }
    /// Screen pixels per canvas unit along this rectangle (canvas scale times the scales above it).
    float PixelsPerUnit() const { return pixelsPerUnit; }

    /// The interface components on the same object, kept so that layout does not search every frame.
    struct Parts {
        Graphic* graphic = nullptr;
        Selectable* selectable = nullptr;
        CanvasGroup* group = nullptr;
        ScrollView* scrollView = nullptr;
        VerticalLayoutGroup* layoutGroup = nullptr;
        ContentSizeFitter* fitter = nullptr;
        LayoutElement* layoutElement = nullptr;
        Canvas* canvas = nullptr;
    };
    const Parts& GetParts();

private:
    friend class UISystem;
    friend class VerticalLayoutGroup;
    Rectangle layoutRect;
    Rectangle screenRect;
    Vector2 parentSize{0, 0};
    float pixelsPerUnit = 1;
    Parts parts;
    size_t partsCount = static_cast<size_t>(-1);
    const void* partsLast = nullptr;
};

} // namespace zintor
