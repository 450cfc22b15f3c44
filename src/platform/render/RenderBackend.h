#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Matrix.h"
#include "platform/core/Rectangle.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTarget.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zintor {

/// The scene's light: one directional light and an ambient term, plus the strength of the glow.
struct SceneLighting {
    /// The direction the light travels, world space (normalised by the shader).
    Vector lightDirection{-0.35f, -1.0f, 0.45f};
    Colour lightColour{1.0f, 0.96f, 0.92f, 1};
    Colour ambient{0.22f, 0.22f, 0.34f, 1};
    /// How strongly emission and highlights bleed into soft glow, 0 (off) .. about 2. The music's beat
    /// may pulse it each frame.
    float bloomStrength = 0.9f;
    /// Scales every material's emission (1: as authored), so the rims can breathe with the beat too.
    float emissionGain = 1.0f;
    /// How far the finished scene on the screen is blurred, 0 (sharp) .. 1 (soft as frosted glass), before
    /// the interface goes over it: an open panel can turn the view behind it into a calm backdrop.
    float backdropBlur = 0;
};

/// One mesh to draw with one material.
struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    Matrix model;
    float viewDepth = 0; // distance along the view, for sorting see-through meshes back to front
    /// The renderer's tint: multiplies the material's colour and glow (rgb).
    Colour tint = Colour::White();
};

/// Everything one camera draws, gathered by the RenderWorld for a backend.
struct CameraDraw {
    Matrix view;
    Matrix projection;
    Vector position;
    ClearMode clearMode = ClearMode::Background;
    Colour clearColour;
    Colour gradientBottom;
    bool useGradient = false;
    /// nullptr: the screen.
    std::shared_ptr<RenderTarget> target;
    std::vector<MeshDraw> opaque;
    /// Meshes whose "_BaseColor" alpha is below 1, farthest first.
    std::vector<MeshDraw> transparent;
    std::vector<ParticleVertex> particles;
    /// Interface quads drawn over the camera's image in its target (pixels of the target, origin lower
    /// left); nullptr or empty draws none. Cameras that draw to the screen leave it empty: the screen's
    /// interface comes with DrawOverlay.
    const std::vector<OverlayQuad>* overlay = nullptr;
    /// For a backend that wants no lists (WantsDrawLists false), the lists stay empty and these say how
    /// many meshes and particle quads the camera would draw.
    int meshCount = 0;
    int particleQuadCount = 0;
};

/// How an asynchronous read-back stands.
enum class ReadbackState { Pending, Done, Failed };

/// Where drawing happens: the GL backend, or the headless one that draws nothing. The RenderWorld
/// calls, per frame: BeginFrame, DrawCamera for each enabled camera, FinishScene, DrawOverlay.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// False for a backend that draws nothing: the RenderWorld then only counts what each camera would
    /// draw (CameraDraw's counts) instead of gathering meshes, quads and matrices.
    virtual bool WantsDrawLists() const { return true; }
    /// True when nobody sees or counts what is drawn (the headless game): the engine then works out only
    /// what decides play. Visibility and its events stay exact; the screen's interface quads, the counts
    /// and the motion of particles that no component watches leave the view are skipped.
    virtual bool NothingSeen() const { return false; }
    /// A new frame of the screen, width x height drawable pixels.
    virtual void BeginFrame(int width, int height, const SceneLighting& lighting) = 0;
    /// Draws one camera into its target, or into the frame's scene image.
    virtual void DrawCamera(const CameraDraw& draw) = 0;
    /// Puts the scene image (with its glow) on the screen.
    virtual void FinishScene() = 0;
    /// Draws the interface's quads over the screen, in order.
    virtual void DrawOverlay(const std::vector<OverlayQuad>& quads) = 0;
    /// Reads rect (pixels, origin lower left) of the target, or of the screen for nullptr, as 8-bit RGB
    /// with the top row first. False, leaving rgb empty, when rect is not inside the image.
    virtual bool ReadPixels(const RenderTarget* target, Rectangle rect, std::vector<uint8_t>& rgb) = 0;
    /// Starts reading rect of the target without waiting for its drawing to finish (the GPU copies
    /// while the frames go on). A ticket above 0, or 0 when rect is not inside the image. This default
    /// reads at once.
    virtual uint64_t StartReadback(const RenderTarget* target, Rectangle rect);
    /// Done: rgba holds the pixels as 8-bit RGBA, bottom row first, and the ticket is used up. Pending:
    /// ask again in a later frame. Failed: an unknown or used-up ticket.
    virtual ReadbackState PollReadback(uint64_t ticket, std::vector<uint8_t>& rgba);

private:
    std::map<uint64_t, std::vector<uint8_t>> finishedReadbacks;
    uint64_t lastTicket = 0;
};

} // namespace zintor
