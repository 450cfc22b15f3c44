#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace zintor {

class RectTransform;

/// A window onto taller content that a drag scrolls vertically. Its own rectangle is the viewport: what
/// it holds is clipped to it and, where it shows, takes touches. The content is a RectTransform below it,
/// anchored and pivoted at its top (the scroll view sets its vertical anchored position). A drag that
/// starts on a button inside scrolls instead of pressing it once it has moved a few pixels. A flick
/// glides on and slows down, in real time, so scrolling works while the game is paused.
class ScrollView final : public Component {
public:
    Ref<RectTransform> content;
    /// How fast a flick's glide dies away, per second (0 stops at once).
    float decelerationRate = 0.135f;

    /// 1 = the top of the content shows, 0 = its bottom. Content no taller than the viewport is always
    /// at 1.
    float VerticalPosition() const;
    /// Clamped to 0..1; stops any glide.
    void SetVerticalPosition(float position);
    /// How far the content is pushed up, canvas units, 0..ScrollRange().
    float Offset() const { return offset; }
    float ScrollRange() const { return range; }

private:
    friend class UISystem;
    /// Called by the interface system each layout with the viewport and content heights (canvas units).
    void Update(float viewportHeight, float realDeltaTime);
    void BeginDrag();
    void Drag(float deltaUnits, float realDeltaTime);
    void EndDrag();

    float offset = 0;
    float range = 0;
    float velocity = 0; ///< canvas units per second, positive = content moving up
    bool dragging = false;
    float pendingPosition = -1; ///< a position asked for before the content had been measured
};

} // namespace zintor
