#include "platform/render/GlRenderBackend.h"

#include "platform/render/GlShaderSources.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zintor {

namespace {

constexpr int kOverlayFloatsPerVertex = 15; // position, uv, colour, local, shape, outline
// BeginFrame sweeps on every 30th frame, so a texture last used at frame 10 is kept at frame 120
// (110 frames old) and goes at frame 150 (140 old).
constexpr uint64_t kTextureKeepFrames = 120;
// A quad this transparent changes no 8-bit channel under it by half a step, so blending rounds every
// pixel back to what it was: it is left out (a fade that starts from nothing builds no texture for it).
constexpr float kInvisibleAlpha = 0.5f / 255.0f;

// Null pixels only reserve storage, for images that are drawn into. Only one level is given, so
// filter must be one that needs no mipmaps. The new texture stays bound to the active unit.
GLuint MakeTexture(int w, int h, GLenum filter, const void* pixels = nullptr, bool oneChannel = false) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (oneChannel) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Nothing samples the depth, so a renderbuffer does in place of a texture.
GLuint MakeDepth(int w, int h) {
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    return depth;
}

// Tests whichever framebuffer is bound now, so it must come after the attachments are in place and
// before another is bound.
void CheckFramebuffer(const char* what) {
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error(std::string("the GL cannot draw into the ") + what);
    }
}

/// Two images of one size with a framebuffer each, for a blur that reads one while it draws the other.
void MakeImagePair(int w, int h, GLuint framebuffers[2], GLuint images[2], const char* what) {
    // The second framebuffer is left bound, so a caller must bind the one it wants before it
    // draws.
    glGenFramebuffers(2, framebuffers);
    for (int i = 0; i < 2; ++i) {
        images[i] = MakeTexture(w, h, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, images[i], 0);
        CheckFramebuffer(what);
    }
}

void SetMatrix(GLint location, const Matrix& m) {
    // The matrix is stored column by column, the order GL reads, hence no transpose.
    glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}

void SetColour3(GLint location, Colour c) {
    glUniform3f(location, c.r, c.g, c.b);
}

/// The inverse transpose of the model's upper 3 x 3, which keeps normals perpendicular under
/// non-uniform scale.
std::array<float, 9> NormalMatrix(const Matrix& model) {
    Matrix inverse = model.Inverse();
    std::array<float, 9> n;
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            // n is filled column by column while inverse is read with its indices swapped, which
            // makes the transpose. A model stretched by 2 along x gives an x factor of 0.5.
            n[col * 3 + row] = inverse(col, row);
        }
    }
    return n;
}

/// A view that mirrors (ours flips z so the camera looks along +z) turns counter-clockwise faces
/// clockwise on the screen; GL must be told which winding is the front.
bool Mirrors(const Matrix& view) {
    // The determinant of the upper 3 x 3 is negative when an odd number of axes is flipped: an
    // unrotated camera's view has 1, 1, -1 on its diagonal, so the result is -1 and the view
    // mirrors.
    float det = view(0, 0) * (view(1, 1) * view(2, 2) - view(1, 2) * view(2, 1)) -
                view(0, 1) * (view(1, 0) * view(2, 2) - view(1, 2) * view(2, 0)) +
                view(0, 2) * (view(1, 0) * view(2, 1) - view(1, 1) * view(2, 0));
    return det < 0;
}

bool IsOrthographic(const Matrix& projection) {
    // The bottom right entry is 0 in a perspective matrix and 1 in an orthographic one; 0.5 tells
    // them apart without an exact comparison.
    return projection(3, 3) > 0.5f;
}

/// A quad that would change some pixel: one with no area, no fill or no colour draws nothing.
bool Visible(const OverlayQuad& q) {
    // DrawQuads uses this test both to leave early and to skip single quads, so the two cannot
    // disagree. The alpha limit is about 0.00196: 0.001 is left out and 0.002 is drawn.
    return q.rect.width > 0 && q.rect.height > 0 && q.radialFill > 0 && q.colour.a >= kInvisibleAlpha;
}

/// A byte offset into the bound vertex buffer, in the pointer GL takes it as.
const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr): GL's own convention
}

} // namespace

GlProgram& GlRenderBackend::Program(Pass pass) {
    std::unique_ptr<GlProgram>& slot = programs[int(pass)];
    if (slot) {
        return *slot;
    }
    switch (pass) {
    case Pass::Lit:
        slot = std::make_unique<GlProgram>("lit", shaders::kLitVertex, shaders::kLitFragment);
        break;
    case Pass::Gradient:
        slot =
            std::make_unique<GlProgram>("gradient", shaders::kFullScreenVertex, shaders::kGradientFragment);
        break;
    case Pass::FullScreen:
        slot = std::make_unique<GlProgram>("full screen", shaders::kFullScreenVertex,
                                           shaders::kFullScreenFragment);
        break;
    case Pass::Particle:
        slot = std::make_unique<GlProgram>("particle", shaders::kParticleVertex, shaders::kParticleFragment);
        break;
    case Pass::Overlay:
        slot = std::make_unique<GlProgram>("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment);
        break;
    }
    TakeUniforms(pass);
    return *slot;
}

void GlRenderBackend::TakeUniforms(Pass pass) {
    const GlProgram& program = *programs[int(pass)];
    // The samplers are set while the program is in use; whoever draws next uses their own.
    program.Use();
    switch (pass) {
    case Pass::Lit:
        litUniforms = {program.Uniform("uViewProjection"), program.Uniform("uLightDirection"),
                       program.Uniform("uLightColour"),    program.Uniform("uAmbient"),
                       program.Uniform("uCameraPosition"), program.Uniform("uCameraBack"),
                       program.Uniform("uOrthographic"),   program.Uniform("uModel"),
                       program.Uniform("uNormalMatrix"),   program.Uniform("uBaseColour"),
                       program.Uniform("uEmission"),       program.Uniform("uGloss"),
                       program.Uniform("uGlow"),           program.Uniform("uSelfGlow"),
                       program.Uniform("uOutlineGlow")};
        break;
    case Pass::Gradient:
        gradientUniforms = {program.Uniform("uTop"), program.Uniform("uBottom")};
        break;
    case Pass::FullScreen:
        fullScreenUniforms = {program.Uniform("uPass"), program.Uniform("uStep"), program.Uniform("uBloom"),
                              program.Uniform("uBackdropMix")};
        glUniform1i(program.Uniform("uImage"), 0);
        glUniform1i(program.Uniform("uGlow"), 1);
        glUniform1i(program.Uniform("uBackdrop"), 2);
        break;
    case Pass::Particle:
        particleUniforms = {program.Uniform("uViewProjection")};
        break;
    case Pass::Overlay:
        overlayUniforms = {program.Uniform("uScreen"), program.Uniform("uCoverage")};
        glUniform1i(program.Uniform("uTexture"), 0);
        break;
    }
}

void GlRenderBackend::UseFullScreen(FullScreenPass pass) {
    Program(Pass::FullScreen).Use();
    glUniform1i(fullScreenUniforms.pass, int(pass));
    // Every sampler of the program counts as read, whichever pass runs: one that still held the image
    // being drawn into (the last frame's glow on unit 1 while the blur writes it again) makes a feedback
    // loop, which WebGL refuses to draw. The pass binds what it reads; the rest hold the white image.
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
    }
}

void GlRenderBackend::BuildAllPrograms() {
    // Programs already built are returned at once, so calling this again, or after some were built
    // on first use, costs next to nothing.
    for (int pass = 0; pass < kPasses; ++pass) {
        Program(Pass(pass));
    }
}

int GlRenderBackend::ProgramsBuilt() const {
    return int(
        std::count_if(std::begin(programs), std::end(programs), [](const auto& p) { return bool(p); }));
}

GlRenderBackend::GlRenderBackend(bool clearScreen) {
    meshes.reserve(kCachedRoom);
    textures.reserve(kCachedRoom);
    if (clearScreen) {
        // A software GL (Mesa's llvmpipe) maps the window's image into memory page by page on its
        // drawing threads the first time it draws there, all of them queueing for the same lock, and the
        // first frame's swap waited for that; flushed now, it happens while the programs build and the
        // game is wired. glClear it is: a glClearBufferfv on the window's image touched nothing until the
        // first draw.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
    }
    // Building a program costs the start; the ones the first frame does not draw with wait for their
    // first use (or the window's BuildAllPrograms after that frame).
    Program(Pass::Gradient);

    glGenVertexArrays(1, &emptyVao);

    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          BufferOffset(offsetof(ParticleVertex, colour)));

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayBuffer);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    const GLsizei stride = kOverlayFloatsPerVertex * sizeof(float);
    const int sizes[] = {2, 2, 4, 2, 4, 1};
    size_t offset = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, BufferOffset(offset));
        offset += size_t(sizes[i]) * sizeof(float);
    }
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture = MakeTexture(1, 1, GL_NEAREST, white);
}

GlRenderBackend::~GlRenderBackend() {
    for (GpuMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [key, t] : targets) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.colour);
        glDeleteRenderbuffers(1, &t.depth);
    }
    for (GpuTexture& t : textures) {
        glDeleteTextures(1, &t.texture);
    }
    for (auto& [ticket, r] : readbacks) {
        glDeleteSync(r.fence);
        glDeleteBuffers(1, &r.pixels);
    }
    FreeImages();
    glDeleteTextures(1, &whiteTexture);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &particleBuffer);
    glDeleteVertexArrays(1, &overlayVao);
    glDeleteBuffers(1, &overlayBuffer);
}

// --- Resources --------------------------------------------------------------------------------------

const GlRenderBackend::GpuMesh& GlRenderBackend::Upload(const std::shared_ptr<const Mesh>& mesh) {
    // The reference returned points into the vector, so it holds only until the next Upload or
    // sweep; DrawMeshes finishes with one before it asks for the next.
    auto found = std::find_if(meshes.begin(), meshes.end(),
                              [key = mesh.get()](const GpuMesh& m) { return m.key == key; });
    GpuMesh& gpu = found != meshes.end() ? *found : meshes.emplace_back();
    gpu.key = mesh.get();
    // A mesh at the address of a freed one, or one whose data changed, is uploaded (again).
    bool fresh = gpu.vao == 0 || gpu.source.lock() != mesh;
    if (!fresh && gpu.version == mesh->Version()) {
        return gpu;
    }
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    gpu.source = mesh;
    gpu.version = mesh->Version();
    const MeshData& d = mesh->Data();
    // Each attribute in a block of its own, straight from the mesh's arrays: nothing to interleave in a
    // copy first, so an upload in play allocates nothing.
    static_assert(sizeof(Vector) == 3 * sizeof(float) && sizeof(Vector2) == 2 * sizeof(float));
    // Four vertices take 144 bytes: positions from 0, normals from 48, uvs from 96 and glow from
    // 128. The one count sizes all four copies, so normals, uvs and glow must each have as many
    // entries as positions.
    const size_t count = d.positions.size();
    const size_t positionBytes = count * sizeof(Vector), uvBytes = count * sizeof(Vector2);
    const size_t normalsAt = positionBytes, uvsAt = 2 * positionBytes, glowAt = uvsAt + uvBytes;
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    // Passing no data only sets the size; the four calls below fill the blocks. A re-upload
    // replaces the old storage, so the vertex count may change between versions.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(glowAt + count * sizeof(float)), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(positionBytes), d.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(normalsAt), GLsizeiptr(positionBytes), d.normals.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(uvsAt), GLsizeiptr(uvBytes), d.uvs.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(glowAt), GLsizeiptr(count * sizeof(float)), d.glow.data());
    // The index buffer binding is part of the vertex array, so this must happen while the mesh's
    // own array is bound; DrawMeshes then needs only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // A stride of 0 means tightly packed, which holds because each attribute has a block to
    // itself.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, BufferOffset(normalsAt));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, BufferOffset(uvsAt));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, 0, BufferOffset(glowAt));
    // Unbound so that a later index buffer binding cannot land in this mesh's array.
    glBindVertexArray(0);
    gpu.indexCount = GLsizei(d.indices.size());
    return gpu;
}

const GlRenderBackend::GpuTarget& GlRenderBackend::TargetFor(const std::shared_ptr<RenderTarget>& target) {
    // An unknown target gets an empty entry here. The key is only an address, so a new target may
    // sit where a freed one was; the weak pointer tells them apart, and the old images are then
    // deleted before new ones are made. Only a fresh build leaves the framebuffer bound, so
    // callers bind it themselves.
    GpuTarget& gpu = targets[target.get()];
    if (gpu.framebuffer != 0 && gpu.source.lock() == target) {
        return gpu;
    }
    if (gpu.framebuffer != 0) {
        glDeleteFramebuffers(1, &gpu.framebuffer);
        glDeleteTextures(1, &gpu.colour);
        glDeleteRenderbuffers(1, &gpu.depth);
    }
    gpu.source = target;
    gpu.colour = MakeTexture(target->Width(), target->Height(), GL_LINEAR);
    gpu.depth = MakeDepth(target->Width(), target->Height());
    glGenFramebuffers(1, &gpu.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu.depth);
    CheckFramebuffer("off-screen target");
    return gpu;
}

GlRenderBackend::OverlayImage GlRenderBackend::TextureFor(const OverlayTexture* texture) {
    // A pixel list shorter than the size claims would make GL read past its end, so such a texture
    // is drawn as plain white, like a quad with no texture.
    if (!texture || texture->width < 1 || texture->height < 1 ||
        texture->pixels.size() <
            size_t(texture->width) * size_t(texture->height) * size_t(texture->BytesPerTexel())) {
        return {whiteTexture, false};
    }
    bool coverage = texture->format == OverlayTexture::Format::Coverage;
    auto found = std::find_if(textures.begin(), textures.end(),
                              [texture](const GpuTexture& t) { return t.key == texture; });
    GpuTexture& gpu = found != textures.end() ? *found : textures.emplace_back();
    gpu.key = texture;
    // Stamped on cache hits too: this is what keeps a texture that is still drawn out of the sweep
    // in FreeUnused.
    gpu.lastUsed = frame;
    bool sameImage = gpu.texture != 0 && gpu.width == texture->width && gpu.height == texture->height &&
                     gpu.coverage == coverage;
    if (sameImage && gpu.version == texture->version) {
        return {gpu.texture, coverage};
    }
    // Rows are packed without gaps. A coverage row of 5 texels is 5 bytes, which GL's default
    // alignment of 4 would read as 8, slanting the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Clamped to the image, so a row range reaching past either edge cannot upload outside it; an
    // empty range leads to the full upload below.
    int top = std::max(0, texture->changedTop), bottom = std::min(texture->height, texture->changedBottom);
    // The changed rows are enough only for a copy no older than changedSince. With changedSince 4
    // and version 7, a copy at 5 takes just the rows, while one at 3 has missed earlier changes
    // and is replaced whole.
    if (sameImage && gpu.version < texture->version && gpu.version >= texture->changedSince && top < bottom) {
        // Whole rows, in place: the GL needs no second image while queued draws still read this one.
        size_t rowBytes = size_t(texture->width) * size_t(texture->BytesPerTexel());
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, texture->width, bottom - top, coverage ? GL_RED : GL_RGBA,
                        GL_UNSIGNED_BYTE, texture->pixels.data() + size_t(top) * rowBytes);
        gpu.version = texture->version;
        return {gpu.texture, coverage};
    }
    if (gpu.texture != 0) {
        glDeleteTextures(1, &gpu.texture);
    }
    // Rows are uploaded top row first, so v (down from the top) is the texture's t.
    gpu.texture = MakeTexture(texture->width, texture->height, GL_LINEAR, texture->pixels.data(), coverage);
    gpu.version = texture->version;
    gpu.width = texture->width;
    gpu.height = texture->height;
    gpu.coverage = coverage;
    return {gpu.texture, coverage};
}

void GlRenderBackend::FreeImages() {
    // Also called before any image exists, as GL ignores the name 0. Resetting the names matters
    // as much as deleting: a zero sceneFramebuffer makes ResizeImages build again, and a zero
    // backdropFramebuffer[0] does the same for BlurBackdrop, whose pair depends on the blur size.
    glDeleteFramebuffers(1, &sceneFramebuffer);
    glDeleteTextures(1, &sceneColour);
    glDeleteTextures(1, &sceneGlow);
    glDeleteRenderbuffers(1, &sceneDepth);
    glDeleteFramebuffers(2, blurFramebuffer);
    glDeleteTextures(2, blurImage);
    glDeleteFramebuffers(2, backdropFramebuffer);
    glDeleteTextures(2, backdropImage);
    sceneFramebuffer = sceneColour = sceneGlow = sceneDepth = 0;
    blurFramebuffer[0] = blurFramebuffer[1] = blurImage[0] = blurImage[1] = 0;
    backdropFramebuffer[0] = backdropFramebuffer[1] = backdropImage[0] = backdropImage[1] = 0;
}

void GlRenderBackend::ResizeImages(int w, int h) {
    // StartScene calls this for each scene, so an unchanged size must cost nothing.
    if (w == width && h == height && sceneFramebuffer != 0) {
        return;
    }
    FreeImages();
    width = w;
    height = h;
    sceneColour = MakeTexture(w, h, GL_LINEAR);
    sceneGlow = MakeTexture(w, h, GL_LINEAR);
    sceneDepth = MakeDepth(w, h);
    glGenFramebuffers(1, &sceneFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, sceneGlow, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    // The list of draw buffers belongs to the framebuffer, so it is set once here. Output 0 goes
    // to the colour image and output 1 to the glow image.
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, buffers);
    CheckFramebuffer("scene image");
    // The blur runs at a quarter of the size each way, a sixteenth of the pixels: 1080 x 1920
    // becomes 270 x 480. An image under 4 pixels wide would come to 0, hence the lower limit of 1.
    blurWidth = std::max(1, w / 4);
    blurHeight = std::max(1, h / 4);
    MakeImagePair(blurWidth, blurHeight, blurFramebuffer, blurImage, "glow image");
}

void GlRenderBackend::FreeUnused() {
    // The GL objects are deleted inside the test, just before the entry is erased, because the
    // names would be lost with it.
    std::erase_if(meshes, [](GpuMesh& m) {
        if (!m.source.expired()) {
            return false;
        }
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
        return true;
    });
    for (auto it = targets.begin(); it != targets.end();) {
        // The key may point to a freed target by now, so it is not followed; the weak pointer
        // alone says whether the target lives.
        if (it->second.source.expired()) {
            glDeleteFramebuffers(1, &it->second.framebuffer);
            glDeleteTextures(1, &it->second.colour);
            glDeleteRenderbuffers(1, &it->second.depth);
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
    // Interface textures are not owned through shared pointers: drop those unused for a while.
    std::erase_if(textures, [this](GpuTexture& t) {
        if (frame - t.lastUsed <= kTextureKeepFrames) {
            return false;
        }
        glDeleteTextures(1, &t.texture);
        return true;
    });
}

// --- The frame --------------------------------------------------------------------------------------

void GlRenderBackend::BeginFrame(int w, int h, const SceneLighting& l) {
    // Sets up the frame's state without binding or clearing an image, which leaves a frame of
    // plain backgrounds free to skip the scene image. The count goes up first, so textures used in
    // this frame are stamped with the new number.
    ++frame;
    drawCalls = 0;
    glowDrawn = false;
    sceneStarted = false;
    background.reset();
    lighting = l;
    if (frame % 30 == 0) {
        FreeUnused();
    }
    // A window of size 0 is treated as one pixel, so the images always have a size GL accepts.
    screenWidth = std::max(1, w);
    screenHeight = std::max(1, h);
}

void GlRenderBackend::MakeSceneImages() {
    // Lets the images be made ahead of the first scene. Before a BeginFrame has given a size there
    // is nothing to build for.
    if (screenWidth > 0) {
        ResizeImages(screenWidth, screenHeight);
    }
}

void GlRenderBackend::StartScene() {
    sceneStarted = true;
    // A camera drawn on its own before the first frame has no screen size yet: the images get one pixel.
    ResizeImages(std::max(1, screenWidth), std::max(1, screenHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glViewport(0, 0, width, height);
    // Clears obey the scissor box and the depth mask, so leftovers from earlier draws would leave
    // part of the image, or all of the depth, uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const float black[4] = {0, 0, 0, 1};
    const float none[4] = {0, 0, 0, 0};
    // The two images need different values, which a single glClear of the colour could not give:
    // the scene starts opaque black and the glow starts empty.
    glClearBufferfv(GL_COLOR, 0, black);
    glClearBufferfv(GL_COLOR, 1, none);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The background held back by DrawCamera goes in now, ahead of whatever the camera that
    // started the scene draws.
    if (background) {
        FillBackground(*background, true);
        background.reset();
    }
}

void GlRenderBackend::Clear(const CameraDraw& draw, bool glowImage) {
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (draw.clearMode == ClearMode::Nothing) {
        return;
    }
    // Depth is reset for both remaining modes, so a DepthOnly camera draws over the earlier
    // picture without being hidden by its surfaces.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (draw.clearMode != ClearMode::Background) {
        return;
    }
    FillBackground({draw.clearColour, draw.gradientBottom, draw.useGradient}, glowImage);
}

void GlRenderBackend::FillBackground(const Background& fill, bool glowImage) {
    const float clear[4] = {fill.colour.r, fill.colour.g, fill.colour.b, fill.colour.a};
    const float none[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 0, clear);
    // Only the scene framebuffer has a second colour attachment. Wiping it here keeps the glow of
    // earlier cameras from showing through a background that has just covered them.
    if (glowImage) {
        glClearBufferfv(GL_COLOR, 1, none);
    }
    if (fill.useGradient) {
        DrawGradient(fill);
    }
}

void GlRenderBackend::DrawGradient(const Background& fill) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    Program(Pass::Gradient).Use();
    const Colour& top = fill.colour;
    const Colour& bottom = fill.gradientBottom;
    glUniform4f(gradientUniforms.top, top.r, top.g, top.b, top.a);
    glUniform4f(gradientUniforms.bottom, bottom.r, bottom.g, bottom.b, bottom.a);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
}

void GlRenderBackend::DrawMeshes(const CameraDraw& draw, const std::vector<MeshDraw>& list, Depth depth) {
    if (list.empty()) {
        return;
    }
    Program(Pass::Lit).Use();
    const LitUniforms& u = litUniforms;
    SetMatrix(u.viewProjection, draw.projection * draw.view);
    Vector light = lighting.lightDirection;
    glUniform3f(u.lightDirection, light.x, light.y, light.z);
    SetColour3(u.lightColour, lighting.lightColour);
    SetColour3(u.ambient, lighting.ambient);
    glUniform3f(u.cameraPosition, draw.position.x, draw.position.y, draw.position.z);
    // The camera's back (towards the viewer) is the view matrix's third row.
    glUniform3f(u.cameraBack, draw.view(2, 0), draw.view(2, 1), draw.view(2, 2));
    glUniform1f(u.orthographic, IsOrthographic(draw.projection) ? 1.0f : 0.0f);
    for (const MeshDraw& item : list) {
        // Upload unbinds the vertex array after it sends a mesh, so the mesh's array is bound
        // further down, just before drawing.
        const GpuMesh& gpu = Upload(item.mesh);
        const Material& m = *item.material;
        if (m.cullBackFaces) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        SetMatrix(u.model, item.model);
        std::array<float, 9> n = NormalMatrix(item.model);
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, n.data());
        const Colour& tint = item.tint;
        Colour c = m.GetColour();
        // The tint scales the colour channels only: red 0.5 under a tint of 0.4 becomes 0.2.
        // Opacity comes from the material alone.
        glUniform4f(u.baseColour, c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a);
        // Without the keyword the emission is black, whatever emission colour the material still
        // holds.
        Colour e = m.IsKeywordEnabled(Material::kEmissionKeyword) ? m.GetColour(Material::kEmissionColour)
                                                                  : Colour::Black();
        SetColour3(u.emission, {e.r * tint.r, e.g * tint.g, e.b * tint.b, 1});
        glUniform1f(u.gloss, std::clamp(m.gloss, 0.0f, 1.0f));
        // Glow has no upper limit, unlike the other factors, so a material or the lighting's gain
        // can push it past 1.
        glUniform1f(u.glow, std::max(0.0f, m.glow * lighting.emissionGain));
        glUniform1f(u.selfGlow, std::clamp(m.selfGlow, 0.0f, 1.0f));
        glUniform1f(u.outlineGlow, std::clamp(m.outlineGlow, 0.0f, 1.0f));
        glBindVertexArray(gpu.vao);
        // The mesh is drawn twice. The first draw writes depth only, leaving the nearest surface;
        // the second writes colour only and passes where its depth equals that surface, so a
        // transparent mesh blends once per pixel and its far side does not show through. This
        // relies on GL_LEQUAL: with GL_LESS the second draw would fail against its own depth. The
        // depth stays behind, so a mesh further back but later in the list is hidden where they
        // overlap.
        if (depth == Depth::NearestSurfaceOnly) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDepthMask(GL_TRUE);
            glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_FALSE);
            ++drawCalls;
        }
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
    }
}

void GlRenderBackend::DrawParticles(const CameraDraw& draw) {
    if (draw.particles.empty()) {
        return;
    }
    glEnable(GL_BLEND);
    // Red 0.5 at alpha 0.5 over 0.2 gives 0.45. Since the result is a sum, the particles need no
    // sorting.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE); // streaks add light
    // Depth is still tested but not written, so meshes hide particles while particles do not hide
    // one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    Program(Pass::Particle).Use();
    SetMatrix(particleUniforms.viewProjection, draw.projection * draw.view);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    // New storage on each call lets GL keep the old data for draws still in flight instead of
    // waiting for them.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(draw.particles.size() * sizeof(ParticleVertex)),
                 draw.particles.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(draw.particles.size()));
    ++drawCalls;
}

void GlRenderBackend::DrawCamera(const CameraDraw& draw) {
    // No target means the screen, which is reached through the scene image and FinishScene and not
    // drawn here directly.
    bool toScreen = !draw.target;
    bool backgroundOnly = draw.opaque.empty() && draw.transparent.empty() && draw.particles.empty();
    if (toScreen && !sceneStarted && backgroundOnly) {
        // Nothing drawn yet but backgrounds: the last that fills the image is all that shows so far.
        // It waits, for the scene image or (when nothing else comes) the screen itself.
        if (draw.clearMode == ClearMode::Background) {
            background = Background{draw.clearColour, draw.gradientBottom, draw.useGradient};
        }
        return;
    }
    if (toScreen) {
        if (!sceneStarted) {
            StartScene();
        }
        // Bound for each camera, not just the first, because a camera with a target may have drawn
        // in between and left its framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glViewport(0, 0, width, height);
    } else {
        const GpuTarget& gpu = TargetFor(draw.target);
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
        glViewport(0, 0, draw.target->Width(), draw.target->Height());
    }
    Clear(draw, toScreen);
    // Only the scene framebuffer has a glow image, so drawing into a target does not call for a
    // bloom in FinishScene.
    if (toScreen && (!draw.opaque.empty() || !draw.transparent.empty() || !draw.particles.empty())) {
        glowDrawn = true;
    }
    glFrontFace(Mirrors(draw.view) ? GL_CW : GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Opaque meshes go first so that their depth hides the blended ones behind them; particles
    // come last and add their light over both.
    DrawMeshes(draw, draw.opaque, Depth::Write);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that opacity builds up as layers stack: 0.5 over 0.5 gives
    // 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawMeshes(draw, draw.transparent, Depth::NearestSurfaceOnly);
    DrawParticles(draw);
    // The transparent meshes and the particles leave depth writes off, so they are turned on again
    // for whatever draws next.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // A target's interface is drawn at once, over the picture just made. Screen interfaces have to
    // wait for DrawOverlay, since the composite would cover them.
    if (!toScreen && draw.overlay) {
        DrawQuads(TargetFor(draw.target).framebuffer, draw.target->Width(), draw.target->Height(),
                  *draw.overlay);
    }
}

void GlRenderBackend::Blur() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    UseFullScreen(FullScreenPass::Blur);
    GLint step = fullScreenUniforms.step;
    glViewport(0, 0, blurWidth, blurHeight);
    glActiveTexture(GL_TEXTURE0);
    // Two rounds of horizontal then vertical; the first reads the full-size glow (linear filtering
    // averages it down).
    GLuint source = sceneGlow;
    for (int round = 0; round < 2; ++round) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurFramebuffer[0]);
        glBindTexture(GL_TEXTURE_2D, source);
        // The step is one texel of the blur image in texture coordinates: 1/270 for a width of
        // 270.
        glUniform2f(step, 1.0f / float(blurWidth), 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, blurFramebuffer[1]);
        glBindTexture(GL_TEXTURE_2D, blurImage[0]);
        glUniform2f(step, 0, 1.0f / float(blurHeight));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The next round starts from the last vertical result. No pass reads the image it draws
        // into, and the final result ends up in blurImage[1], where FinishScene picks it up.
        source = blurImage[1];
        drawCalls += 2;
    }
}

void GlRenderBackend::BlurBackdrop(GLuint glow) {
    // Made on first use, so a game that never blurs its backdrop does not hold the two images. The
    // blur size must be set already, which FinishScene ensures by starting the scene first. The
    // caller has also bound the empty vertex array and turned depth test and blending off.
    if (backdropFramebuffer[0] == 0) {
        MakeImagePair(blurWidth, blurHeight, backdropFramebuffer, backdropImage, "backdrop image");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, backdropFramebuffer[0]);
    glViewport(0, 0, blurWidth, blurHeight);
    // Shrinks the scene, bloom included, into the first image. The mix is 0 and white is bound as
    // backdrop, because the real backdrop image is the one being drawn into.
    Composite(glow, whiteTexture, 0);
    // Composite has switched the shared program to its own pass, so the blur must be chosen again.
    UseFullScreen(FullScreenPass::Blur);
    GLint step = fullScreenUniforms.step;
    glActiveTexture(GL_TEXTURE0);
    // Three rounds, each reaching further than the one before: together they spread a point over about a
    // tenth of the screen's width, far softer than the bloom, with no ring from a single wide kernel.
    for (int round = 1; round <= 3; ++round) {
        glBindFramebuffer(GL_FRAMEBUFFER, backdropFramebuffer[1]);
        glBindTexture(GL_TEXTURE_2D, backdropImage[0]);
        // Steps of 1, 2 and then 3 texels widen the reach from round to round.
        glUniform2f(step, float(round) / float(blurWidth), 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, backdropFramebuffer[0]);
        glBindTexture(GL_TEXTURE_2D, backdropImage[1]);
        glUniform2f(step, 0, float(round) / float(blurHeight));
        // The vertical half writes back to the first image, so each round starts there and the
        // result ends in backdropImage[0].
        glDrawArrays(GL_TRIANGLES, 0, 3);
        drawCalls += 2;
    }
}

void GlRenderBackend::Composite(GLuint glow, GLuint backdrop, float backdropMix) {
    UseFullScreen(FullScreenPass::Composite);
    // Draws into whatever framebuffer and viewport the caller has bound. A glow of 0 means no
    // bloom: the strength becomes 0 and white fills the sampler so that a texture is bound there.
    glUniform1f(fullScreenUniforms.bloom, glow != 0 ? lighting.bloomStrength : 0.0f);
    glUniform1f(fullScreenUniforms.backdropMix, backdropMix);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, backdrop);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glow != 0 ? glow : whiteTexture);
    // Unit 0 is bound last so that it is the active unit when this returns.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColour);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
}

void GlRenderBackend::FinishScene() {
    float backdropMix = std::clamp(lighting.backdropBlur, 0.0f, 1.0f);
    if (!sceneStarted && backdropMix <= 0) {
        // Only backgrounds (the start's first frames): drawn straight on the screen, the same pixels as
        // through the scene image without its clears, its pass and the wait between the two. The
        // screen keeps the composite's opaque alpha.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenWidth, screenHeight);
        glDisable(GL_SCISSOR_TEST);
        Colour colour = background ? background->colour : Colour::Black();
        glClearColor(colour.r, colour.g, colour.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (background && background->useGradient) {
            const Colour& bottom = background->gradientBottom;
            DrawGradient({{colour.r, colour.g, colour.b, 1}, {bottom.r, bottom.g, bottom.b, 1}, true});
        }
        background.reset();
        return;
    }
    if (!sceneStarted) {
        StartScene(); // a backdrop blur reads the scene image
    }
    // Blurring a black glow image gives black, which adds nothing: without a glowing draw the scene goes
    // to the screen as it is.
    bool bloom = lighting.bloomStrength > 0 && glowDrawn;
    if (bloom) {
        Blur();
    }
    GLuint glow = bloom ? blurImage[1] : 0;
    // These are reset after Blur and before the passes below, which cover every pixel and must not
    // be tested, blended or clipped.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(emptyVao);
    if (backdropMix > 0) {
        BlurBackdrop(glow);
    }
    // The window is bound only now, because both blurs bind framebuffers and a smaller viewport of
    // their own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    Composite(glow, backdropMix > 0 ? backdropImage[0] : whiteTexture, backdropMix);
}

// --- The interface ----------------------------------------------------------------------------------

void GlRenderBackend::FlushOverlay(size_t vertexCount, OverlayImage image, const Rectangle& clip) {
    if (vertexCount == 0) {
        return;
    }
    // The uniform is sent only when it changes. DrawQuads starts by setting both the flag and the
    // uniform to colour, so the two agree from the first batch on.
    if (image.coverage != overlayCoverage) {
        overlayCoverage = image.coverage;
        glUniform1f(overlayUniforms.coverage, overlayCoverage ? 1.0f : 0.0f);
    }
    // A clip without width means no clip, and turning the test off also ends the clip of the batch
    // before.
    if (clip.width > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(std::floor(clip.x)), GLint(std::floor(clip.y)), GLsizei(std::ceil(clip.width)),
                  GLsizei(std::ceil(clip.height)));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // Bound here and not when the batch began, since TextureFor may have bound another texture
    // while uploading the one that ended this batch.
    glBindTexture(GL_TEXTURE_2D, image.texture);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayVertices.size() * sizeof(float)), overlayVertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertexCount));
    ++drawCalls;
    // Each batch is uploaded from the start of the buffer, so the list must be empty before the
    // next. Clearing keeps its capacity for the following quads.
    overlayVertices.clear();
}

void GlRenderBackend::DrawOverlay(const std::vector<OverlayQuad>& quads) {
    // Framebuffer 0 is the window. This belongs after FinishScene, whose composite would otherwise
    // paint over the interface.
    DrawQuads(0, screenWidth, screenHeight, quads);
}

void GlRenderBackend::DrawQuads(GLuint framebuffer, int imageWidth, int imageHeight,
                                const std::vector<OverlayQuad>& quads) {
    // An interface that has faded out (the start's cover, before it first shows) leaves the GL alone:
    // its program need not be built for the first frame.
    if (std::none_of(quads.begin(), quads.end(), Visible)) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, imageWidth, imageHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Program(Pass::Overlay).Use();
    glUniform2f(overlayUniforms.screen, float(imageWidth), float(imageHeight));
    overlayCoverage = false;
    glUniform1f(overlayUniforms.coverage, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    overlayVertices.clear();
    OverlayImage batchImage;
    Rectangle batchClip;
    size_t batchVertices = 0;
    for (const OverlayQuad& q : quads) {
        if (!Visible(q)) {
            continue;
        }
        OverlayImage image = TextureFor(q.texture);
        if (batchVertices > 0 && (image.texture != batchImage.texture || !(q.clip == batchClip))) {
            FlushOverlay(batchVertices, batchImage, batchClip);
            batchVertices = 0;
        }
        batchImage = image;
        batchClip = q.clip;
        float hw = q.rect.width / 2, hh = q.rect.height / 2;
        float fill = std::min(q.radialFill, 1.0f);
        // Corners lower left, lower right, upper right, upper left; v runs down from the top.
        const float xs[4] = {q.rect.x, q.rect.XMax(), q.rect.XMax(), q.rect.x};
        const float ys[4] = {q.rect.y, q.rect.y, q.rect.YMax(), q.rect.YMax()};
        const float us[4] = {q.uv.x, q.uv.XMax(), q.uv.XMax(), q.uv.x};
        const float vs[4] = {q.uv.YMax(), q.uv.YMax(), q.uv.y, q.uv.y};
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            overlayVertices.insert(overlayVertices.end(),
                                   {xs[corner], ys[corner], us[corner], vs[corner], q.colour.r, q.colour.g,
                                    q.colour.b, q.colour.a, xs[corner] - (q.rect.x + hw),
                                    ys[corner] - (q.rect.y + hh), hw, hh, std::max(0.0f, q.cornerRadius),
                                    fill, std::max(0.0f, q.outline)});
        }
        batchVertices += 6;
    }
    FlushOverlay(batchVertices, batchImage, batchClip);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// --- Read-back --------------------------------------------------------------------------------------

bool GlRenderBackend::ReadPixels(const RenderTarget* target, Rectangle rect, std::vector<uint8_t>& rgb) {
    // Emptied first, so a failed read leaves no pixels from an earlier one.
    rgb.clear();
    int imageWidth = screenWidth, imageHeight = screenHeight;
    GLuint framebuffer = 0;
    if (target) {
        auto it = targets.find(target);
        // target serves only as a key until the entry's weak pointer shows that it still lives;
        // its size is read after that.
        if (it == targets.end() || it->second.source.expired()) {
            return false; // never drawn into
        }
        framebuffer = it->second.framebuffer;
        imageWidth = target->Width();
        imageHeight = target->Height();
    }
    int x = int(rect.x), y = int(rect.y), w = int(rect.width), h = int(rect.height);
    // The rectangle must lie wholly inside the image and is not cut to fit: x 90 with width 20
    // fails on an image 100 wide.
    if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > imageWidth || y + h > imageHeight) {
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Read with four channels, the format that GLES also accepts for such images; the alpha is
    // dropped in the copy below.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // This waits until the GPU has finished drawing, unlike the StartReadback and PollReadback
    // pair.
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL gives the bottom row first; images want the top row first.
    rgb.resize(size_t(w) * size_t(h) * 3);
    for (int row = 0; row < h; ++row) {
        // With three rows, output row 0 comes from GL's row 2 and output row 2 from GL's row 0.
        const uint8_t* from = rgba.data() + size_t(h - 1 - row) * size_t(w) * 4;
        uint8_t* to = rgb.data() + size_t(row) * size_t(w) * 3;
        for (int col = 0; col < w; ++col) {
            to[col * 3 + 0] = from[col * 4 + 0];
            to[col * 3 + 1] = from[col * 4 + 1];
            to[col * 3 + 2] = from[col * 4 + 2];
        }
    }
    return true;
}

uint64_t GlRenderBackend::StartReadback(const RenderTarget* target, Rectangle rect) {
    int imageWidth = width, imageHeight = height;
    GLuint framebuffer = 0;
    if (target) {
        auto it = targets.find(target);
        if (it == targets.end() || it->second.source.expired()) {
            return 0; // never drawn into
        }
        framebuffer = it->second.framebuffer;
        imageWidth = target->Width();
        imageHeight = target->Height();
    }
    int x = int(rect.x), y = int(rect.y), w = int(rect.width), h = int(rect.height);
    if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > imageWidth || y + h > imageHeight) {
        return 0;
    }
    // The pixels go into a buffer of the GL's own, and are copied out only once the fence says the GL is
    // done: a read into our memory now would make the main thread wait for the drawing (browsers warn
    // of the stall), while this lets it go on with the next frames.
    Readback r{target, rect, nullptr, 0};
    glGenBuffers(1, &r.pixels);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.pixels);
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(size_t(w) * size_t(h) * 4), nullptr, GL_STREAM_READ);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    r.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    readbacks[++lastReadback] = r;
    return lastReadback;
}

ReadbackState GlRenderBackend::PollReadback(uint64_t ticket, std::vector<uint8_t>& rgba) {
    auto it = readbacks.find(ticket);
    if (it == readbacks.end()) {
        return ReadbackState::Failed;
    }
    Readback r = it->second;
    GLenum passed = glClientWaitSync(r.fence, 0, 0);
    if (passed == GL_TIMEOUT_EXPIRED) {
        return ReadbackState::Pending;
    }
    glDeleteSync(r.fence);
    readbacks.erase(it);
    if (passed == GL_WAIT_FAILED) {
        glDeleteBuffers(1, &r.pixels);
        return ReadbackState::Failed;
    }
    rgba.resize(size_t(r.rect.width) * size_t(r.rect.height) * 4);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.pixels);
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(rgba.size()), rgba.data());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glDeleteBuffers(1, &r.pixels);
    return ReadbackState::Done;
}

} // namespace zintor
