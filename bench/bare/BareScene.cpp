/*
 * Draws a fixed test scene with plain GL calls: a gradient background, lit tubes, falling streaks,
 * a blurred glow and a flat interface on top. The constructor makes just enough for DrawFirst,
 * while Build makes the remaining programs, buffers and images, so Build has to run before Draw. A
 * frame goes first into an off-screen pair of images, scene colour and glow; Bloom blurs the glow
 * and adds it to the colour on the screen, and DrawInterface then blends over that. The passes
 * share GL state rather than resetting it: several rely on what the pass before left bound,
 * enabled or disabled, so their order matters.
 */
#include "bare/BareScene.h"

#include "platform/render/GlShaderSources.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zintor::bench {

namespace {

constexpr float kTurn = 6.2831853f;
// A tube is an outer and an inner wall of kSides x kRings quads: 2,300 triangles, 1,248 vertices (the
// game's in the median frame: 1,440 vertices each).
constexpr int kSides = 23;
// A ring has kSides + 1 vertices and a wall kRings + 1 rings, so two walls hold 2 x 24 x 26 =
// 1,248 vertices and 2 x 23 x 25 x 2 = 2,300 triangles.
constexpr int kRings = 25;
constexpr int kTubeFloats = 7;     // position, normal, glow
constexpr int kStreakFloats = 7;   // position, colour
constexpr int kOverlayFloats = 13; // position, uv, colour, offset from the centre, half size, radius
constexpr int kAtlasSize = 1024;   // the game's glyph atlas starts at this size

// The full-screen triangle and the gradient are the game's own: the start draws with nothing smaller.
using shaders::kFullScreenVertex;
using shaders::kGradientFragment;

// One direction of a separable blur; uStep picks the direction and the texel size. The weights add
// up to 1 (0.227027 + 2 x 0.316216 + 2 x 0.070270), so blurring neither brightens nor darkens. The
// offsets lie between texels so that linear filtering averages two neighbours in one fetch, which
// gives five fetches the reach of nine; with nearest filtering the result would be wrong.
const char* const kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uImage;
uniform vec2 uStep;
out vec4 outColour;
void main() {
    vec3 sum = texture(uImage, vUv).rgb * 0.227027;
    sum += (texture(uImage, vUv + uStep * 1.384615).rgb + texture(uImage, vUv - uStep * 1.384615).rgb) * 0.316216;
    sum += (texture(uImage, vUv + uStep * 3.230769).rgb + texture(uImage, vUv - uStep * 3.230769).rgb) * 0.070270;
    outColour = vec4(sum, 1.0);
}
)";

// The scene colour already holds the sharp glow, so this adds just the blurred halo, scaled by
// uBloom. Sums above 1 are clamped when written to a fixed-point screen.
const char* const kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uImage;
uniform sampler2D uGlow;
uniform float uBloom;
out vec4 outColour;
void main() {
    outColour = vec4(texture(uImage, vUv).rgb + texture(uGlow, vUv).rgb * uBloom, 1.0);
}
)";

// The attribute locations here must agree with the pointers set for the tubes in Build. The world
// position is passed on because the fragment stage needs it for the direction to the eye.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aGlow;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
out float vGlow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vGlow = aGlow;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Writes two images at once: location 0 is the scene, location 1 what Bloom will blur. The normal
// is flipped on back faces because both walls of a tube point outwards, and the inside of a wall
// would otherwise be lit as if seen from outside. The diffuse term wraps round the shape: a dot
// product of 1 gives 1, 0 gives 0.25 and -1 gives 0. uLight is the way the light travels, hence
// the minus sign.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in float vGlow;
uniform vec4 uColour;
uniform vec3 uEmission;
uniform vec3 uLight;
uniform vec3 uEye;
layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outGlow;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    vec3 l = normalize(-uLight);
    float diffuse = pow(dot(n, l) * 0.5 + 0.5, 2.0);
    float highlight = pow(max(dot(n, normalize(l + v)), 0.0), 64.0) * 0.5;
    float rim = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    vec3 glow = uEmission * (0.06 + vGlow + pow(rim, 5.0));
    outColour = vec4(uColour.rgb * (0.25 + diffuse) + highlight + glow, uColour.a);
    outGlow = vec4(glow + highlight * 0.4, uColour.a);
}
)";

// There is no model matrix: DrawStreaks writes the corners in world space already.
const char* const kStreakVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
uniform mat4 uViewProjection;
out vec4 vColour;
void main() {
    vColour = aColour;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kStreakFragment = R"(
in vec4 vColour;
layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outGlow;
void main() {
    outColour = vColour;
    outGlow = vec4(vColour.rgb * 0.6, vColour.a);
}
)";

// Positions come in pixels with the origin at the bottom left: on a screen 1080 wide, x = 540
// becomes 540 / 1080 x 2 - 1 = 0, the middle.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aOffset;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec2 vOffset;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColour = aColour;
    vOffset = aOffset;
    vShape = aShape;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// d is the signed distance in pixels to the edge of a rounded box, negative inside, and the clamp
// turns it into an edge one pixel wide. For a 75-pixel quad with radius 37.5 the box is a circle:
// 37 pixels from the centre d is -0.5 and the alpha full, at 38 it is 0.5 and the alpha zero. With
// uCoverage set, the red channel becomes the alpha of a white texel, as a one-channel atlas needs.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec2 vOffset;
in vec3 vShape; // half width, half height, corner radius
uniform sampler2D uTexture;
uniform float uCoverage;
out vec4 outColour;
void main() {
    vec2 q = abs(vOffset) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    vec4 texel = texture(uTexture, vUv);
    if (uCoverage > 0.5) texel = vec4(1.0, 1.0, 1.0, texel.r);
    vec4 c = vColour * texel;
    outColour = vec4(c.rgb, c.a * clamp(0.5 - d, 0.0, 1.0));
}
)";

// The bodies above carry no version line, so the preamble has to come first in the joined text. A
// failed compile is reported on stderr and the shader name is returned all the same; nothing is
// thrown.
GLuint CompileShader(GLenum kind, const char* body) {
    std::string source = std::string(ShaderPreamble()) + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "bare: a shader does not compile: %s\n", log);
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment) {
    GLuint program = glCreateProgram();
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex), fs = CompileShader(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them when the program itself is
    // deleted, so the destructor needs to know just the programs.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// Null pixels reserve storage with undefined contents, which suits images that are drawn into
// before they are read. The new texture stays bound on the active unit.
GLuint MakeImage(int w, int h, GLenum format, GLenum channels, const void* pixels = nullptr) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, channels, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete, so this must be set. Clamping keeps blur fetches past one border from picking up
    // the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

/// A byte offset into the bound vertex buffer, in the pointer GL takes it as.
const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr): GL's own convention
}

/// Column-major 4 x 4 matrices.
using Matrix4 = std::array<float, 16>;

// The result applies b first and then a, so the view goes on the right of the projection. Element
// (row, col) sits at col * 4 + row.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 m{};
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[col * 4 + k];
            }
            m[col * 4 + row] = sum;
        }
    }
    return m;
}

/// A tube standing along y, turned by angle about it, at (x, y).
Matrix4 TubeModel(float angle, float x, float y) {
    // At angle 0, mesh x stays x, mesh y goes to -z and mesh z to y. This is a rotation without
    // mirroring, so the triangles keep their winding and gl_FrontFacing keeps its meaning.
    float c = std::cos(angle), s = std::sin(angle);
    // The mesh runs along z: its z goes to y, and the turn is about y.
    return {c, 0, -s, 0, -s, 0, -c, 0, 0, 1, 0, 0, x, y, 0, 1};
}

/// Two walls of a pipe along z, both with their normals outwards from the axis.
void BuildTube(std::vector<float>& vertices, std::vector<uint32_t>& indices) {
    // Appends to both vectors. The second wall reuses the same pattern with its indices shifted by
    // the 624 vertices of the first.
    for (int wall = 0; wall < 2; ++wall) {
        auto first = uint32_t(vertices.size() / kTubeFloats);
        float radius = wall == 0 ? 0.7f : 0.55f;
        for (int ring = 0; ring <= kRings; ++ring) {
            float z = -1.5f + 3.0f * float(ring) / kRings;
            // The last side repeats the position of the first, so the quads can close the seam
            // without wrapping their indices.
            for (int side = 0; side <= kSides; ++side) {
                float a = kTurn * float(side) / kSides;
                float nx = std::cos(a), ny = std::sin(a);
                // The neon edges: the sides that face left and right glow.
                float glow = std::abs(nx) > 0.95f ? 1.2f : 0.0f;
                vertices.insert(vertices.end(), {radius * nx, radius * ny, z, nx, ny, 0, glow});
            }
        }
        for (int ring = 0; ring < kRings; ++ring) {
            for (int side = 0; side < kSides; ++side) {
                // a and b are neighbours on one ring, c and d the same two on the next. For ring
                // 0, side 0 of the first wall they are 0, 1, 24 and 25, giving triangles 0-1-25
                // and 0-25-24, counter-clockwise seen from outside.
                uint32_t a = first + uint32_t(ring * (kSides + 1) + side), b = a + 1;
                uint32_t c = a + uint32_t(kSides + 1), d = c + 1;
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        }
    }
}

} // namespace

// The blur images are a quarter of the drawable in each direction, but at least one pixel, since a
// tiny drawable would otherwise round down to an empty image.
BareScene::BareScene(int drawableWidth, int drawableHeight)
    : width(drawableWidth), height(drawableHeight), blurWidth(std::max(1, drawableWidth / 4)),
      blurHeight(std::max(1, drawableHeight / 4)) {
    gradient = Link(kFullScreenVertex, kGradientFragment);
    gradientTop = glGetUniformLocation(gradient, "uTop");
    gradientBottom = glGetUniformLocation(gradient, "uBottom");
    // A core profile refuses to draw without a vertex array bound, even when no attributes are
    // read, so the full-screen passes bind this empty one.
    glGenVertexArrays(1, &emptyVao);
}

void BareScene::DrawFirst() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    DrawGradient();
}

// Call it once, after the constructor: it writes fresh GL names over the members, and the
// destructor frees one set.
void BareScene::Build() {
    lit = Link(kLitVertex, kLitFragment);
    blur = Link(kFullScreenVertex, kBlurFragment);
    composite = Link(kFullScreenVertex, kCompositeFragment);
    streak = Link(kStreakVertex, kStreakFragment);
    overlay = Link(kOverlayVertex, kOverlayFragment);
    // The order must follow the fields of LitUniforms. All are GLint, so two swapped entries would
    // still compile and send values to the wrong uniform.
    litAt = {glGetUniformLocation(lit, "uModel"),
             glGetUniformLocation(lit, "uNormalMatrix"),
             glGetUniformLocation(lit, "uViewProjection"),
             glGetUniformLocation(lit, "uColour"),
             glGetUniformLocation(lit, "uEmission"),
             glGetUniformLocation(lit, "uLight"),
             glGetUniformLocation(lit, "uEye")};
    blurStep = glGetUniformLocation(blur, "uStep");
    compositeBloom = glGetUniformLocation(composite, "uBloom");
    streakViewProjection = glGetUniformLocation(streak, "uViewProjection");
    overlayScreen = glGetUniformLocation(overlay, "uScreen");
    overlayCoverage = glGetUniformLocation(overlay, "uCoverage");
    // Samplers and the light never change.
    glUseProgram(composite);
    // A uniform is set on the program in use, hence the glUseProgram before. The other samplers
    // stay at unit 0, their default, and Bloom binds its textures to match.
    glUniform1i(glGetUniformLocation(composite, "uGlow"), 1);
    glUseProgram(lit);
    glUniform3f(litAt.light, -0.35f, -1.0f, 0.45f);
    glUniform3f(litAt.eye, 0, 4, 20);

    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    BuildTube(vertices, indices);
    // The tubes hold the same mesh, but each has its own vertex array and buffers, so DrawTubes
    // changes vertex state between draws.
    for (Tube& tube : tubes) {
        glGenVertexArrays(1, &tube.vao);
        glBindVertexArray(tube.vao);
        glGenBuffers(2, tube.buffers);
        glBindBuffer(GL_ARRAY_BUFFER, tube.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
        // The index buffer binding is stored in the vertex array, so that must be bound by now;
        // DrawTubes then binds only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, tube.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = kTubeFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, BufferOffset(6 * sizeof(float)));
        tube.indexCount = GLsizei(indices.size());
    }

    glGenVertexArrays(1, &streakVao);
    glGenBuffers(1, &streakBuffer);
    glBindVertexArray(streakVao);
    glBindBuffer(GL_ARRAY_BUFFER, streakBuffer);
    glEnableVertexAttribArray(0);
    // The pointer remembers the buffer's name, not its contents, so the buffer can be empty now
    // and refilled by DrawStreaks without setting this again.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStreakFloats * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kStreakFloats * sizeof(float),
                          BufferOffset(3 * sizeof(float)));
    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayBuffer);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    // Floats per attribute, in the order AddQuad writes them. They must add up to kOverlayFloats,
    // 13; the byte offsets come out as 0, 8, 16, 32 and 40 with a stride of 52.
    const int sizes[] = {2, 2, 4, 2, 3};
    size_t offset = 0;
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, kOverlayFloats * sizeof(float),
                              BufferOffset(offset));
        offset += size_t(sizes[i]) * sizeof(float);
    }
    glBindVertexArray(0);
    // Room for the largest batches up front: 87 x 6 x 7 = 3,654 floats here. Clearing a vector
    // keeps its capacity, so drawing does not make these two grow.
    streakVertices.reserve(size_t(kStreaks) * 6 * kStreakFloats);
    overlayVertices.reserve(size_t(kGlyphs + 1) * 6 * kOverlayFloats);

    sceneColour = MakeImage(width, height, GL_RGBA8, GL_RGBA);
    sceneGlow = MakeImage(width, height, GL_RGBA8, GL_RGBA);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &sceneFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, sceneGlow, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // A new framebuffer sends output to its first colour attachment alone; without this the glow
    // written at location 1 would be lost. The setting is kept with the framebuffer.
    glDrawBuffers(2, both);
    glGenFramebuffers(2, blurFramebuffer);
    for (int i = 0; i < 2; ++i) {
        blurImage[i] = MakeImage(blurWidth, blurHeight, GL_RGBA8, GL_RGBA);
        glBindFramebuffer(GL_FRAMEBUFFER, blurFramebuffer[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurImage[i], 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Round dots stand in for the glyphs: the atlas's size is what counts.
    std::vector<uint8_t> coverage(size_t(kAtlasSize) * kAtlasSize);
    for (int y = 0; y < kAtlasSize; ++y) {
        for (int x = 0; x < kAtlasSize; ++x) {
            // The atlas is 16 x 16 cells of 64 texels, each with a disc of radius 30 (900 is its
            // square) round the centre at 31.5. Two empty texels remain at each side of a cell, so
            // linear filtering does not bring in the neighbouring dot.
            float dx = float(x % 64) - 31.5f, dy = float(y % 64) - 31.5f;
            coverage[size_t(y) * kAtlasSize + size_t(x)] = dx * dx + dy * dy < 900 ? 255 : 0;
        }
    }
    // The atlas rows are single bytes packed without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    atlas = MakeImage(kAtlasSize, kAtlasSize, GL_R8, GL_RED, coverage.data());
    const uint8_t opaqueWhite[4] = {255, 255, 255, 255};
    // A white texel leaves the vertex colour unchanged, so the plain pill can go through the same
    // program as the glyphs.
    white = MakeImage(1, 1, GL_RGBA8, GL_RGBA, opaqueWhite);

    // An orthographic view of the screen's shape, tilted down a little as the game's camera is.
    float aspect = float(width) / float(height), half = 4.8f;
    // The view turns the world about x and moves it 10 units away. The projection shows 9.6 units
    // from top to bottom and keeps eye-space z from 10 to -30; the world's origin, at z = -10,
    // lands at depth 0 in clip space.
    const float tilt = 0.35f, c = std::cos(tilt), s = std::sin(tilt);
    Matrix4 view = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, -10, 1};
    Matrix4 projection = {1 / (half * aspect), 0, 0, 0, 0,     1 / half, 0, 0, 0, 0,
                          -2.0f / 40,          0, 0, 0, -0.5f, 1};
    viewProjection = Multiply(projection, view);
}

// GL ignores the name 0 in these calls, so this also works when Build never ran and most members
// still hold their initial zeros.
BareScene::~BareScene() {
    for (Tube& tube : tubes) {
        glDeleteVertexArrays(1, &tube.vao);
        glDeleteBuffers(2, tube.buffers);
    }
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &streakVao);
    glDeleteBuffers(1, &streakBuffer);
    glDeleteVertexArrays(1, &overlayVao);
    glDeleteBuffers(1, &overlayBuffer);
    glDeleteFramebuffers(1, &sceneFramebuffer);
    glDeleteFramebuffers(2, blurFramebuffer);
    glDeleteRenderbuffers(1, &sceneDepth);
    const GLuint images[] = {sceneColour, sceneGlow, blurImage[0], blurImage[1], atlas, white};
    glDeleteTextures(6, images);
    for (GLuint program : {lit, gradient, blur, composite, streak, overlay}) {
        glDeleteProgram(program);
    }
}

// Requires Build. Clearing covers the glow image too, or the light of the previous frame would
// stay in it.
void BareScene::Draw(int frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glViewport(0, 0, width, height);
    const float none[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 0, none);
    glClearBufferfv(GL_COLOR, 1, none);
    glClear(GL_DEPTH_BUFFER_BIT);
    // With the depth test off the gradient writes no depth, so the tubes are compared with the
    // cleared value and cover it wherever they are.
    DrawGradient();
    DrawTubes(frame);
    DrawStreaks(frame);
    Bloom();
    DrawInterface();
}

// Shared by DrawFirst and Draw, so it draws to whichever framebuffer and viewport the caller has
// set. DrawTubes relies on the blending it turns off.
void BareScene::DrawGradient() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(gradient);
    glUniform4f(gradientTop, 0.16f, 0.12f, 0.42f, 1);
    glUniform4f(gradientBottom, 0.42f, 0.14f, 0.52f, 1);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void BareScene::DrawTubes(int frame) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(lit);
    glUniformMatrix4fv(litAt.viewProjection, 1, GL_FALSE, viewProjection.data());
    for (int i = 0; i < kMeshes; ++i) {
        // A chain down the screen; the newest (the top one) slides from side to side.
        float x = i == 0 ? 1.6f * std::sin(float(frame) * 0.05f) : 0.0f;
        // Centres at y = 3, 0, -3 and -6 with tubes 3 units long make the ends meet. At 0.02
        // radians a frame, a full turn takes about 314 frames.
        Matrix4 model = TubeModel(0.02f * float(frame), x, 3.0f - 3.0f * float(i));
        // The upper 3 x 3 of the model serves for the normals because the model only rotates and
        // moves. Scaling it unevenly would call for the inverse transpose instead.
        const float normal[9] = {model[0], model[1], model[2], model[4], model[5],
                                 model[6], model[8], model[9], model[10]};
        glUniformMatrix4fv(litAt.model, 1, GL_FALSE, model.data());
        glUniformMatrix3fv(litAt.normal, 1, GL_FALSE, normal);
        glUniform4f(litAt.colour, 0.05f, 0.2f, 0.22f, 1);
        glUniform3f(litAt.emission, 0.1f, 0.9f, 1.0f);
        glBindVertexArray(tubes[i].vao);
        glDrawElements(GL_TRIANGLES, tubes[i].indexCount, GL_UNSIGNED_INT, nullptr);
    }
}

void BareScene::DrawStreaks(int frame) {
    streakVertices.clear();
    // 37 and 87 have no common factor, so the multiplication deals the streaks out to 87 different
    // columns in a scattered order: 0, 37, 74, 24 and so on.
    for (int i = 0; i < kStreaks; ++i) {
        // Thin falling lines spread over the screen, each at its own speed.
        float x = -2.6f + 5.2f * float((i * 37) % kStreaks) / kStreaks;
        // The remainder sends a streak back to the top after 12 units. Streak 20 moves 0.056 a
        // frame from a head start of 14: at frame 100 that is 19.6, which wraps to 7.6 and puts
        // its top at -1.6.
        float fall = std::fmod(float(frame) * (0.05f + 0.002f * float(i % 17)) + 0.7f * float(i), 12.0f);
        float top = 6.0f - fall, bottom = top - 1.5f, hw = 0.015f;
        const float corners[6][3] = {{x - hw, bottom, 2}, {x + hw, bottom, 2}, {x + hw, top, 2},
                                     {x - hw, bottom, 2}, {x + hw, top, 2},    {x - hw, top, 2}};
        for (const auto& p : corners) {
            streakVertices.insert(streakVertices.end(), {p[0], p[1], p[2], 0.6f, 0.7f, 1.0f, 0.5f});
        }
    }
    // Adding light gives the same sum in any order, so the streaks need no sorting. Depth writes
    // are off so that they don't hide one another, while the depth test from DrawTubes stays on.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glUseProgram(streak);
    glUniformMatrix4fv(streakViewProjection, 1, GL_FALSE, viewProjection.data());
    glBindVertexArray(streakVao);
    glBindBuffer(GL_ARRAY_BUFFER, streakBuffer);
    // Respecifying the whole buffer lets the driver hand out new storage instead of waiting for a
    // draw that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streakVertices.size() * sizeof(float)), streakVertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(streakVertices.size() / kStreakFloats));
    // The depth clear in the next Draw obeys this mask, so it must be back on. Blending must be
    // off as well, or the blur passes would add to their old contents.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void BareScene::Bloom() {
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(emptyVao);
    glUseProgram(blur);
    glViewport(0, 0, blurWidth, blurHeight);
    glActiveTexture(GL_TEXTURE0);
    // Two images take turns as source and target, since a texture must not be read while it is
    // being drawn into. A round goes from the source to image 0 horizontally, then to image 1
    // vertically, and image 1 feeds the next round.
    GLuint source = sceneGlow; // the first round reads the full-size glow, filtered down
    for (int round = 0; round < 2; ++round) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurFramebuffer[0]);
        glBindTexture(GL_TEXTURE_2D, source);
        // The step is one texel of the small image, even in the first pass, where it spans about
        // four texels of the full-size glow.
        glUniform2f(blurStep, 1.0f / float(blurWidth), 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, blurFramebuffer[1]);
        glBindTexture(GL_TEXTURE_2D, blurImage[0]);
        glUniform2f(blurStep, 0, 1.0f / float(blurHeight));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        source = blurImage[1];
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(composite);
    glUniform1f(compositeBloom, 0.9f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blurImage[1]);
    // Unit 0 must be the active one at the end: FlushInterface binds its texture without choosing
    // a unit. The screen framebuffer and full viewport set above also carry over to DrawInterface.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColour);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void BareScene::AddQuad(float x, float y, float w, float h, float u, float v, float uvSize, float radius,
                        const std::array<float, 4>& colour) {
    // x and y are the bottom left corner in pixels. The v coordinates run the other way, larger at
    // the bottom, so the first row of an atlas cell shows at the top of the quad.
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {u, u + uvSize, u + uvSize, u}, vs[4] = {v + uvSize, v + uvSize, v, v};
    for (int corner : {0, 1, 2, 0, 2, 3}) {
        // The offset from the centre, interpolated across the quad, is what the fragment shader
        // measures its distance from; half size and radius are the same at all corners.
        overlayVertices.insert(overlayVertices.end(),
                               {xs[corner], ys[corner], us[corner], vs[corner], colour[0], colour[1],
                                colour[2], colour[3], xs[corner] - (x + w / 2), ys[corner] - (y + h / 2),
                                w / 2, h / 2, radius});
    }
}

// Expects the overlay program, vertex array and array buffer that DrawInterface binds. Emptying
// the vector at the end starts the next batch, so quads with different textures must be flushed
// apart.
void BareScene::FlushInterface(GLuint texture, bool coverage) {
    glUniform1f(overlayCoverage, coverage ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayVertices.size() * sizeof(float)), overlayVertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(overlayVertices.size() / kOverlayFloats));
    overlayVertices.clear();
}

void BareScene::DrawInterface() {
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that an opaque screen stays opaque: over 1, a source alpha of
    // 0.5 gives 0.5 + 0.5 = 1, whereas the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay);
    glUniform2f(overlayScreen, float(width), float(height));
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    const float cell = 64.0f / kAtlasSize;
    const std::array<float, 4> textColour = {1, 1, 1, 1}, pillColour = {1, 1, 1, 0.25f};
    // The score's and the placement's glyphs, the pause pill, then the best score's small glyphs.
    const int bigGlyphs = 6;
    for (int i = 0; i < bigGlyphs; ++i) {
        // Glyphs 0 to 3 form the upper row, starting 108 pixels left of the middle and 54 apart; 4
        // and 5 start the lower row at the same left edge.
        float x = float(width) * 0.5f + float(i % 4 - 2) * 54, y = float(height) * (i < 4 ? 0.86f : 0.66f);
        AddQuad(x, y, 50, 70, cell * float(i), 0, cell, 0, textColour);
    }
    FlushInterface(atlas, true);
    // A radius of half the 75-pixel side makes the pill a circle. Its top edge is 27 pixels below
    // the top of the screen.
    AddQuad(22, float(height) - 102, 75, 75, 0, 0, 1, 37.5f, pillColour);
    FlushInterface(white, false);
    // With kGlyphs at 7 this adds a single glyph, number 6. It is taken from the second row of the
    // atlas, where v starts at one cell.
    for (int i = bigGlyphs; i < kGlyphs; ++i) {
        AddQuad(float(width) * 0.45f + float(i - bigGlyphs) * 18, float(height) * 0.82f, 16, 22,
                cell * float(i), cell, cell, 0, textColour);
    }
    FlushInterface(atlas, true);
    glDisable(GL_BLEND);
}

} // namespace zintor::bench
