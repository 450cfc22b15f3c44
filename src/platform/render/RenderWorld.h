#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/render/HeadlessRenderBackend.h"
#include "platform/render/RenderBackend.h"

#include <memory>
#include <vector>

namespace zintor {

class Camera;
class Renderer;

/// The rendering system of an engine (add it with Engine::AddSystem). In phase 8 of every frame it
/// decides each renderer's visibility against every enabled camera (sending "left every camera's view"
/// events), then has its backend draw the enabled cameras in order of depth and the interface's quads
/// (the OverlayDrawList system) over them. Headless runs use the HeadlessRenderBackend: the same
/// cameras, the same visibility and events, nothing rasterised. Add it before any scene is built:
/// renderers and cameras join the world that exists when they are enabled.
class RenderWorld : public EngineSystem {
public:
    explicit RenderWorld(std::unique_ptr<RenderBackend> backend = std::make_unique<HeadlessRenderBackend>());
    ~RenderWorld() override;

    SceneLighting lighting;

    RenderBackend& Backend() { return *backend; }
    /// Nobody sees what is drawn (RenderBackend::NothingSeen).
    bool NothingSeen() const { return backend->NothingSeen(); }
    /// Replaces the backend (the app driver drops the GL one while its context still exists).
    void SetBackend(std::unique_ptr<RenderBackend> b);

    void Render(Engine& engine) override;

    /// Draws one camera now into its target (or the screen, then with the interface again). The
    /// engine's systems prepare it first (EngineSystem::PrepareCamera: the interface lays out the
    /// canvases that camera draws), so a card shown earlier in the same frame is in the picture.
    void DrawCameraNow(Camera& camera);
    /// rect of the target, or of the screen's current image, as 8-bit RGB with the top row first
    /// (width x height x 3 bytes). False, with rgb empty, when rect lies outside the image.
    bool ReadPixels(const RenderTarget& target, Rectangle rect, std::vector<uint8_t>& rgb);
    bool ReadScreen(Rectangle rect, std::vector<uint8_t>& rgb);
    /// Starts reading rect of the target without waiting for the drawing (see RenderBackend): a ticket,
    /// 0 when rect lies outside. Poll it once a frame; Done gives 8-bit RGBA, bottom row first.
    uint64_t StartReadback(const RenderTarget& target, Rectangle rect) {
        return backend->StartReadback(&target, rect);
    }
    ReadbackState PollReadback(uint64_t ticket, std::vector<uint8_t>& rgba) {
        return backend->PollReadback(ticket, rgba);
    }

    /// The first enabled camera whose object is tagged "MainCamera", else nullptr.
    Camera* MainCamera() const;
    const std::vector<Camera*>& Cameras() const { return cameras; }
    const std::vector<Renderer*>& Renderers() const { return renderers; }

    /// For Renderer and Camera: registration while active and enabled.
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);

private:
    /// Room for the draw lists at their fullest, when the backend draws them.
    void ReserveDrawLists();
    void UpdateVisibility();
    /// The view-projection of every enabled camera, in the order of cameras.
    void TakeCameraViews();
    /// The index of camera's view in cameraViews if it is still the view taken (same view-projection
    /// and culling mask), so what the visibility pass found with it holds; otherwise -1.
    int KeptViewOf(const Camera& camera, const Matrix& viewProjection) const;
    static constexpr size_t kKeptViews = 64; // one bit each in Renderer::seenByViews
    void Gather(Camera& camera, CameraDraw& out);
    void GatherLists(Camera& camera, CameraDraw& out);
    void Count(Camera& camera, CameraDraw& out);
    void DrawOverlay(Engine& engine);

    std::unique_ptr<RenderBackend> backend;
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    // Scratch kept between frames so a steady frame allocates nothing.
    std::vector<Ref<Renderer>> visibilityPass;
    std::vector<Camera*> drawOrder;
    struct CameraView {
        Matrix viewProjection;
        uint32_t cullingMask;
    };
    std::vector<CameraView> cameraViews;
    uint64_t cameraViewSets = 0; // counts the times cameraViews was taken
    bool camerasChanged = true;
    CameraDraw draw;
    int screenWidth = 540;
    int screenHeight = 960;
};

} // namespace zintor
