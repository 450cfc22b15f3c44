#pragma once

#include "platform/render/GlHeaders.h"

#include <array>
#include <vector>

namespace zintor::bench {

/// What bench_window's bare program draws each frame: a scene like the game's in play, written with
/// plain GL and nothing of the game's engine, so that the game's main-thread CPU per frame is measured
/// against the same work done the plainest way. It draws what the game draws in its median frame of play
/// (counted from the game's own draws over frames 301-900 of a perfect-bot run: 4 meshes of 9,200
/// triangles in all, none see-through, 87 speed-streak quads, 8 interface quads in three batches, 14 draw
/// calls; the mean frame has 4.1 meshes, 12,900 triangles, 98 streaks and 13 quads), and no more:
/// - a scene image of the drawable's size with a second colour image (the glow) and a depth buffer,
///   cleared, with a vertical gradient over both;
/// - kMeshes lit tubes of 2,300 triangles, one draw each, their positions set every frame;
/// - kStreaks streak quads built on the CPU and sent every frame, added over the scene;
/// - the bloom: the glow blurred at a quarter of the size (two rounds of horizontal then vertical),
///   and the scene with it composed onto the screen;
/// - text glyphs from a one-channel atlas of the game's size and a rounded pill over that, in three
///   batches, each sent every frame.
/// Uniform locations are looked up once; each pass sets only the state it needs.
/// Needs a current GL context; frees its GL objects when destroyed, which must happen while it is current.
class BareScene {
public:
    /// Builds only what the first frame draws (one program), as the game builds only its first frame's.
    BareScene(int drawableWidth, int drawableHeight);
    ~BareScene();
    BareScene(const BareScene&) = delete;
    BareScene& operator=(const BareScene&) = delete;

    /// The first frame: the gradient straight onto the screen.
    void DrawFirst();
    /// Builds the rest of the scene; the game, too, builds what its first frame did not need after it.
    void Build();
    /// Draws frame number frame (it moves the sliding tube and the streaks) onto the screen.
    void Draw(int frame);

    static constexpr int kMeshes = 4;
    static constexpr int kStreaks = 87;
    static constexpr int kGlyphs = 7; ///< and one pill: 8 interface quads

private:
    struct Tube {
        GLuint vao = 0, buffers[2] = {0, 0};
        GLsizei indexCount = 0;
    };
    struct LitUniforms {
        GLint model, normal, viewProjection, colour, emission, light, eye;
    };

    void DrawGradient();
    void DrawTubes(int frame);
    void DrawStreaks(int frame);
    void Bloom();
    void DrawInterface();
    /// Sends the interface vertices gathered so far and draws them with texture, coverage as the mode.
    void FlushInterface(GLuint texture, bool coverage);
    void AddQuad(float x, float y, float w, float h, float u, float v, float uvSize, float radius,
                 const std::array<float, 4>& colour);

    int width, height, blurWidth, blurHeight;
    GLuint lit = 0, gradient = 0, blur = 0, composite = 0, streak = 0, overlay = 0;
    LitUniforms litAt{};
    GLint gradientTop = -1, gradientBottom = -1, blurStep = -1, compositeBloom = -1,
          streakViewProjection = -1, overlayScreen = -1, overlayCoverage = -1;
    Tube tubes[kMeshes];
    GLuint emptyVao = 0, streakVao = 0, streakBuffer = 0, overlayVao = 0, overlayBuffer = 0;
    GLuint sceneFramebuffer = 0, sceneColour = 0, sceneGlow = 0, sceneDepth = 0;
    GLuint blurFramebuffer[2] = {0, 0}, blurImage[2] = {0, 0};
    GLuint atlas = 0, white = 0;
    std::array<float, 16> viewProjection{};
    std::vector<float> streakVertices;
    std::vector<float> overlayVertices;
};

} // namespace zintor::bench
