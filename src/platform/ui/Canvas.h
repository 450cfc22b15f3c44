#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/render/Camera.h"

namespace zintor {

class OverlayDrawList;
class UISystem;

/// The root of an interface drawn over the 3D scene. Everything below it is laid out in canvas units:
/// pixels of the reference resolution, scaled to the screen so the interface looks the same on every
/// window. The scale follows the width, the height, or a blend of the two (logarithmic, so a window
/// twice as wide and half as tall as the reference keeps scale 1 at 0.5). The canvas's own rectangle
/// covers the whole screen. Canvases draw in sortOrder (higher on top), their objects in hierarchy order.
class Canvas final : public Component {
public:
    /// The reference resolution a canvas starts with: a portrait phone screen.
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;
    Vector2 referenceResolution{kReferenceWidth, kReferenceHeight};
    /// 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0;
    int sortOrder = 0;

    /// Draw into this list at this size (pixels) instead of over the screen: a card drawn off-screen.
    /// Such a canvas takes no touches. nullptr: the engine's OverlayDrawList and the screen's size.
    OverlayDrawList* output = nullptr;
    int outputWidth = 0;
    int outputHeight = 0;

    /// Drawn by this camera into its off-screen target instead of over the screen, laid out at the
    /// target's size: a result card captured as a picture. Such a canvas takes no touches and draws
    /// nothing while its camera has no target. Leaves output unused.
    Ref<Camera> renderCamera;

    /// Screen pixels per canvas unit for a screen of width x height pixels; 1 for an empty screen.
    float ScaleFactor(int width, int height) const;
    /// The same for any canvas of this reference resolution and match.
    static float ScaleFactor(Vector2 reference, float match, int width, int height);
    /// The scale of the latest layout.
    float Scale() const { return scale; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    float scale = 1;
    UISystem* system = nullptr;
    // The latest scale factor worked out and what it was worked out for: asked for at every layout and
    // by every label that follows the world, with the same screen nearly always.
    struct ScaleAnswer {
        Vector2 reference;
        float match = 0;
        int width = 0, height = 0;
        float factor = 1;
        bool known = false;
    };
    mutable ScaleAnswer lastScale;
};

} // namespace zintor
