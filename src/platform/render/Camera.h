#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Component.h"
#include "platform/core/Matrix.h"
#include "platform/render/Bounds.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/render/RenderTarget.h"

#include <cstdint>
#include <memory>

namespace zintor {

class RenderWorld;

/// What a camera does with its image before drawing.
enum class ClearMode {
    /// Fill with the background (clear colour, or the gradient), reset depth.
    Background,
    /// Keep the colour, reset depth (a camera drawn over another).
    DepthOnly,
    /// Keep both.
    Nothing,
};

/// A view of the scene. The camera sits at its object's position and looks along its forward (+z) with
/// its up (+y) up. The projection matrix is column-major with OpenGL's depth convention; until the game
/// sets one it is a 60-degree perspective at the aspect of what the camera draws into. Enabled cameras
/// draw every frame in order of depth (lower first), into their target or the screen; enabled cameras
/// also decide visibility (see Renderer).
class Camera : public Component {
public:
    /// The matrix in force; the automatic one until SetProjection is called.
    const Matrix& GetProjection() const { return projection; }
    /// Puts a matrix in force (blends write entry by entry through this).
    void SetProjection(const Matrix& m) {
        projection = m;
        customProjection = true;
    }
    /// Magnifies the drawn picture about its centre (1: as projected; 1.5 shows the middle two thirds of
    /// the view half as large again). Only the picture changes: what counts as in view for renderers
    /// keeps the projection in force, so rules that hang on visibility do not move with the framing.
    float pictureZoom = 1;
    /// The projection the picture is drawn with: the one in force, magnified by pictureZoom.
    Matrix PictureProjection() const;
    /// Back to the automatic perspective of fieldOfView, nearPlane, farPlane.
    void ResetProjection() { customProjection = false; }
    bool HasCustomProjection() const { return customProjection; }

    /// The automatic projection's vertical angle (degrees) and planes (world units).
    float fieldOfView = 60;
    float nearPlane = 0.3f;
    float farPlane = 1000;

    /// Background: the clear colour, or a vertical gradient from clearColour at the top to
    /// gradientBottom at the bottom when useGradient is set.
    Colour clearColour{0.05f, 0.05f, 0.12f, 1};
    Colour gradientBottom{0, 0, 0, 1};
    bool useGradient = false;
    ClearMode clearMode = ClearMode::Background;
    /// Drawing order among cameras, lower first.
    float depth = 0;
    /// The render layers this camera draws and sees, one bit per layer (bit n: layer n). A renderer
    /// outside the mask is neither drawn by this camera nor kept visible by it.
    uint32_t cullingMask = 0xFFFFFFFFu;
    bool SeesLayer(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }

    /// Interface drawn by this camera over its image, into its target: the quads of the canvases whose
    /// renderCamera is this camera, laid out at the target's size. Filled by the interface system.
    OverlayDrawList& Overlay() { return overlay; }
    const OverlayDrawList& Overlay() const { return overlay; }

    /// nullptr draws to the screen.
    const std::shared_ptr<RenderTarget>& GetTarget() const { return target; }
    void SetTarget(std::shared_ptr<RenderTarget> t) { target = std::move(t); }

    /// World units added to where the camera sits when it draws and sees, its object left where it is:
    /// a shake laid over whatever moves the object, which never sees it.
    Vector viewOffset;
    /// Where the camera draws from: its object's world position plus viewOffset.
    Vector ViewPosition() const;

    /// World to camera space (camera space looks down -z, as the projections expect), from ViewPosition.
    /// Kept until the camera's transform (or an ancestor) or viewOffset changes.
    const Matrix& ViewMatrix() const;
    /// Width / height of the target, or of the screen (the Screen system; 9:16 without one).
    float Aspect() const;
    /// Keeps the automatic projection in step with the aspect; called by the RenderWorld each frame.
    void UpdateAutomaticProjection();
    /// Whether any part of the box may be inside the view (tested against the six clip planes, so
    /// boxes near a frustum corner can count as seen: never the other way round).
    bool Sees(const Bounds& worldBounds) const;
    /// Projection x view: world to clip space. Kept until the view or the projection changes.
    const Matrix& ViewProjection() const;
    /// PictureProjection() x view: world to the clip space of the picture as shown. Kept until the view,
    /// the projection or the zoom changes.
    const Matrix& PictureViewProjection() const;
    /// Sees, for a camera whose ViewProjection() is viewProjection (worked out once for many boxes).
    static bool Sees(const Matrix& viewProjection, const Bounds& worldBounds);

    /// Draws this camera once, now, into its target (or the screen), whether or not it is enabled.
    /// Does nothing without a RenderWorld.
    void Render();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    Matrix projection = Matrix::Perspective(60, 9.0f / 16.0f, 0.3f, 1000);
    bool customProjection = false;
    std::shared_ptr<RenderTarget> target;
    OverlayDrawList overlay;
    RenderWorld* world = nullptr;
    // The latest view and view-projection, and what they were worked out from: several systems and
    // labels ask for them each frame.
    mutable Matrix view;
    mutable uint64_t viewStamp = 0;
    mutable Vector viewFromOffset;
    mutable bool viewKnown = false;
    mutable uint64_t viewVersion = 0; // counts the views worked out
    mutable Matrix viewProjection;
    mutable Matrix viewProjectionOf;
    mutable uint64_t viewProjectionVersion = 0;
    mutable bool viewProjectionKnown = false;
    mutable Matrix pictureViewProjection;
    mutable Matrix pictureViewProjectionOf;
    mutable float pictureViewProjectionZoom = 0;
    mutable uint64_t pictureViewProjectionVersion = 0;
    mutable bool pictureViewProjectionKnown = false;
};

} // namespace zintor
