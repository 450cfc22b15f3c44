#pragma once

#include "platform/render/GlHeaders.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderBackend.h"

#include <memory>
#include <optional>
#include <unordered_map>

namespace zintor {

/// Draws with OpenGL 3.3 core / OpenGL ES 3.0 in the context current on the calling thread. The scene
/// is drawn into an image of its own with a second "glow" image (emission and highlights), which is
/// blurred at a quarter of the size and added back on the screen (the bloom); the interface goes over
/// that; a frame in which nothing drew into the glow image (no mesh, no particle) skips the blur, which
/// would only add black. While lighting.backdropBlur is above 0 the scene itself is also blurred, in a small
/// image of its own, and mixed in on the screen. Meshes, targets and interface textures get their GPU side
/// the first time they are drawn; the GPU side of one that no longer exists is freed within a frame or two.
/// Every GL object is freed by the destructor, which must run while the context is still current.
class GlRenderBackend : public RenderBackend {
public:
    /// Builds the program that the first frame draws with (the background gradient); the others are built
    /// when first drawn with, or by BuildAllPrograms. Throws std::runtime_error when a shader does not build
    /// (here or at that first draw) or the scene image cannot be made. clearScreen: the GL clears the
    /// window's image at once, so that a software GL maps its memory on its own threads meanwhile, instead of
    /// in the first frame.
    explicit GlRenderBackend(bool clearScreen = false);
    ~GlRenderBackend() override;

    void BeginFrame(int width, int height, const SceneLighting& lighting) override;
    void DrawCamera(const CameraDraw& draw) override;
    void FinishScene() override;
    void DrawOverlay(const std::vector<OverlayQuad>& quads) override;
    bool ReadPixels(const RenderTarget* target, Rectangle rect, std::vector<uint8_t>& rgb) override;
    /// Behind a fence: the pixels are read once the drawing is done, so the main thread never waits for it.
    uint64_t StartReadback(const RenderTarget* target, Rectangle rect) override;
    ReadbackState PollReadback(uint64_t ticket, std::vector<uint8_t>& rgba) override;

    /// Draw calls issued since the last BeginFrame (for the benchmark).
    int DrawCallsThisFrame() const { return drawCalls; }
    /// Builds the programs not drawn with yet, so that no later frame waits for one: the window calls it
    /// once its first frame is on the screen. Throws like the constructor.
    void BuildAllPrograms();
    /// How many of the programs are built.
    int ProgramsBuilt() const;
    /// Makes the scene's images for the size of the frame last begun, when they are not there yet: a
    /// frame of nothing but backgrounds (the start's first) goes straight to the screen without them, and
    /// the window calls this after its first frame so that the first with meshes does not wait for them.
    void MakeSceneImages();

private:
    struct GpuMesh {
        const Mesh* key = nullptr; ///< the address it was uploaded from
        std::weak_ptr<const Mesh> source;
        uint32_t version = 0;
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        GLsizei indexCount = 0;
    };
    struct GpuTarget {
        std::weak_ptr<RenderTarget> source;
        GLuint framebuffer = 0, colour = 0, depth = 0;
    };
    struct Readback {
        const RenderTarget* target = nullptr;
        Rectangle rect;
        GLsync fence = nullptr;
        GLuint pixels = 0; // a pixel buffer the read goes into, copied out once the fence has passed
    };
    struct GpuTexture {
        const OverlayTexture* key = nullptr;
        GLuint texture = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
        bool coverage = false;
        uint64_t lastUsed = 0;
    };
    /// An interface texture as the overlay program samples it: a one-channel coverage texture is read
    /// as white with its red as alpha (WebGL 2 has no swizzle to do that in the texture itself).
    struct OverlayImage {
        GLuint texture = 0;
        bool coverage = false;
    };

    const GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    const GpuTarget& TargetFor(const std::shared_ptr<RenderTarget>& target);
    OverlayImage TextureFor(const OverlayTexture* texture);
    void ResizeImages(int width, int height);
    void FreeImages();
    void FreeUnused();
    /// What a camera's background clear fills its image with.
    struct Background {
        Colour colour;
        Colour gradientBottom;
        bool useGradient = false;
    };
    /// The scene image for this frame, cleared, with the background held back so far.
    void StartScene();
    void Clear(const CameraDraw& draw, bool glowImage);
    void FillBackground(const Background& fill, bool glowImage);
    void DrawGradient(const Background& fill);
    /// See-through meshes (fading in) first lay down their own depth, so only each one's nearest
    /// surface blends over what lies behind it: a fading pipe looks like the same solid pipe, fainter,
    /// rather than its inner and outer walls adding up.
    enum class Depth { Write, NearestSurfaceOnly };
    void DrawMeshes(const CameraDraw& draw, const std::vector<MeshDraw>& meshes, Depth depth);
    void DrawParticles(const CameraDraw& draw);
    void Blur();
    /// The scene as the screen would show it, into the backdrop's small image, blurred there: the picture
    /// that backdropBlur mixes in. glow is the bloom image to add (0: none).
    void BlurBackdrop(GLuint glow);
    /// The scene with its bloom into the bound framebuffer, backdrop mixed in at backdropMix (0: left out).
    void Composite(GLuint glow, GLuint backdrop, float backdropMix);
    /// Interface quads over what framebuffer holds (0: the screen), an image of that many pixels.
    void DrawQuads(GLuint framebuffer, int imageWidth, int imageHeight,
                   const std::vector<OverlayQuad>& quads);
    void FlushOverlay(size_t vertexCount, OverlayImage image, const Rectangle& clip);

    enum class Pass { Gradient, Lit, FullScreen, Particle, Overlay };
    static constexpr int kPasses = int(Pass::Overlay) + 1;
    /// The program of a pass, built now if it is not yet.
    GlProgram& Program(Pass pass);
    /// The full-screen passes, one program (its uPass).
    enum class FullScreenPass { Blur = 1, Composite = 2 };
    /// The full-screen program in use, set to draw that pass.
    void UseFullScreen(FullScreenPass pass);

    /// Where each program's uniforms are, looked up once when it is built: a look-up by name costs the
    /// driver a parse and a hash of the name, and a frame would make some forty. -1 for one the program
    /// does not have (the GL then ignores writes to it).
    struct LitUniforms {
        GLint viewProjection = -1, lightDirection = -1, lightColour = -1, ambient = -1, cameraPosition = -1,
              cameraBack = -1, orthographic = -1, model = -1, normalMatrix = -1, baseColour = -1,
              emission = -1, gloss = -1, glow = -1, selfGlow = -1, outlineGlow = -1;
    };
    struct GradientUniforms {
        GLint top = -1, bottom = -1;
    };
    struct FullScreenUniforms {
        GLint pass = -1, step = -1, bloom = -1, backdropMix = -1;
    };
    struct ParticleUniforms {
        GLint viewProjection = -1;
    };
    struct OverlayUniforms {
        GLint screen = -1, coverage = -1;
    };
    /// Finds a freshly built program's uniforms and sets its samplers' texture units, which never change.
    void TakeUniforms(Pass pass);

    std::unique_ptr<GlProgram> programs[kPasses];
    LitUniforms litUniforms;
    GradientUniforms gradientUniforms;
    FullScreenUniforms fullScreenUniforms;
    ParticleUniforms particleUniforms;
    OverlayUniforms overlayUniforms;
    // Meshes and interface textures on the GPU, looked up by address. In flat lists with room made up
    // front: a scene holds a few dozen at most, and a mesh or texture first drawn in play (a tube kind
    // that only comes at a higher tier, an icon shown again after it was let go) then takes a free place
    // instead of a new map node.
    static constexpr size_t kCachedRoom = 64;
    std::vector<GpuMesh> meshes;
    std::unordered_map<const RenderTarget*, GpuTarget> targets;
    std::vector<GpuTexture> textures;
    std::unordered_map<uint64_t, Readback> readbacks;
    uint64_t lastReadback = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleBuffer = 0;
    GLuint overlayVao = 0, overlayBuffer = 0;
    GLuint whiteTexture = 0;
    GLuint sceneFramebuffer = 0, sceneColour = 0, sceneGlow = 0, sceneDepth = 0;
    GLuint blurFramebuffer[2] = {0, 0}, blurImage[2] = {0, 0};
    /// Made the first time a backdrop is blurred, at the glow images' size.
    GLuint backdropFramebuffer[2] = {0, 0}, backdropImage[2] = {0, 0};
    int width = 0, height = 0, blurWidth = 0, blurHeight = 0; // the scene images'
    int screenWidth = 0, screenHeight = 0;                    // the frame's
    /// Nothing has drawn into the scene image this frame yet: it is not even cleared.
    bool sceneStarted = false;
    /// The last background a camera asked for while nothing else was drawn.
    std::optional<Background> background;
    SceneLighting lighting;
    uint64_t frame = 0;
    int drawCalls = 0;
    bool glowDrawn = false; ///< something drew into the glow image this frame
    std::vector<float> overlayVertices;
    bool overlayCoverage = false; ///< the overlay program's uCoverage as last set
};

} // namespace zintor
