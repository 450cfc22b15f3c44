// Real GL under SDL_VIDEODRIVER=offscreen (Mesa llvmpipe): drawing, read-back, interface quads.
#include "harness/GlErrors.h"
#include "harness/ScratchFolder.h"
#include "harness/TestWorld.h"
#include "platform/app/PngWriter.h"
#include "platform/app/SdlApp.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

using namespace zintor;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const std::vector<uint8_t>& rgb, int width, int column, int rowFromTop) {
    size_t i = (size_t(rowFromTop) * size_t(width) + size_t(column)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

/// A flat square of side 2 in the x-y plane, facing +z... and -z (no culling).
std::shared_ptr<const Mesh> Square(float cx, float cy, float half) {
    MeshData d;
    d.positions = {{cx - half, cy - half, 0},
                   {cx + half, cy - half, 0},
                   {cx + half, cy + half, 0},
                   {cx - half, cy + half, 0}};
    d.indices = {0, 1, 2, 0, 2, 3};
    return std::make_shared<Mesh>(d);
}

/// An open pipe along z: the shape of a tube segment, seen from outside and through its ends.
std::shared_ptr<const Mesh> Pipe(float radius, float length, int sides) {
    MeshData d;
    for (int end = 0; end < 2; ++end) {
        for (int i = 0; i <= sides; ++i) {
            float a = 6.2831853f * float(i) / float(sides);
            d.positions.push_back(
                {radius * std::cos(a), radius * std::sin(a), (end ? 0.5f : -0.5f) * length});
            d.normals.push_back({std::cos(a), std::sin(a), 0});
        }
    }
    for (int i = 0; i < sides; ++i) {
        uint32_t a = uint32_t(i), b = uint32_t(i + 1), c = uint32_t(i + sides + 1),
                 e = uint32_t(i + sides + 2);
        d.indices.insert(d.indices.end(), {a, b, e, a, e, c});
    }
    return std::make_shared<Mesh>(d);
}

class GlRenderTest : public ::testing::Test {
protected:
    GlRenderTest() {
        SdlSettings settings;
        settings.width = 180;
        settings.height = 320;
        app = std::make_unique<SdlApp>(world.engine, settings);
        renderWorld = world.engine.GetSystem<RenderWorld>();
    }
    void TearDown() override { EXPECT_EQ(test::GlErrorsReadBack(), "") << "GL errors while drawing"; }
    Camera* AddCamera(Colour clear) {
        SceneObject* o = world.engine.CreateObject("Camera");
        o->GetTransform().SetPosition({0, 0, -10});
        Camera* c = o->AddComponent<Camera>();
        c->clearColour = clear;
        c->SetProjection(Matrix::Orthographic(-2, 2, -2, 2, 0.3f, 100));
        return c;
    }
    test::TestWorld world;
    std::unique_ptr<SdlApp> app;
    RenderWorld* renderWorld;
};

TEST_F(GlRenderTest, ACameraDrawsOnceIntoATargetAndReadsBackTopRowFirst) {
    Camera* camera = AddCamera({0, 0, 1, 1});
    camera->SetEnabled(false);
    auto target = std::make_shared<RenderTarget>(64, 64);
    camera->SetTarget(target);
    // A glowing green square over the upper half of the view, on a black matt base.
    auto material = std::make_shared<Material>("glow", Colour::Black());
    material->gloss = 0;
    material->EnableKeyword(Material::kEmissionKeyword);
    material->SetColour(Material::kEmissionColour, {0, 1, 0, 1});
    world.engine.CreateObject("Square")->AddComponent<MeshRenderer>(Square(0, 1, 1), material);

    camera->Render();
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(renderWorld->ReadPixels(*target, {0, 0, 64, 64}, rgb));
    ASSERT_EQ(rgb.size(), 64u * 64u * 3u);
    Rgb top = PixelAt(rgb, 64, 32, 8);
    Rgb bottom = PixelAt(rgb, 64, 32, 56);
    EXPECT_EQ(top.r, 0);
    EXPECT_GT(top.g, 10) << "the upper half shows the glowing square";
    EXPECT_EQ(top.b, 0);
    EXPECT_EQ(bottom.r, 0);
    EXPECT_EQ(bottom.g, 0);
    EXPECT_EQ(bottom.b, 255) << "the lower half shows the clear colour";

    // A part of the image, and a rectangle outside it.
    ASSERT_TRUE(renderWorld->ReadPixels(*target, {16, 48, 16, 16}, rgb));
    EXPECT_EQ(rgb.size(), 16u * 16u * 3u);
    EXPECT_GT(PixelAt(rgb, 16, 8, 8).g, 10);
    EXPECT_FALSE(renderWorld->ReadPixels(*target, {60, 60, 8, 8}, rgb));
    EXPECT_TRUE(rgb.empty());

    // Read without waiting: the pixels as drawn when the read started, bottom row first, even after the
    // target was drawn over; a ticket is used once.
    uint64_t ticket = renderWorld->StartReadback(*target, {0, 0, 64, 64});
    ASSERT_NE(ticket, 0u);
    EXPECT_EQ(renderWorld->StartReadback(*target, {60, 60, 8, 8}), 0u);
    camera->clearColour = {1, 0, 0, 1};
    camera->Render();
    std::vector<uint8_t> rgba;
    ReadbackState state = ReadbackState::Pending;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         state == ReadbackState::Pending && std::chrono::steady_clock::now() < end;) {
        state = renderWorld->PollReadback(ticket, rgba);
    }
    ASSERT_EQ(state, ReadbackState::Done);
    ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
    const uint8_t* low = &rgba[(8 * 64 + 32) * 4];
    EXPECT_EQ(low[0], 0);
    EXPECT_EQ(low[2], 255) << "the lower half's clear colour, as it was";
    EXPECT_GT(rgba[(56 * 64 + 32) * 4 + 1], 10) << "the glowing square in the upper rows";
    EXPECT_EQ(renderWorld->PollReadback(ticket, rgba), ReadbackState::Failed);
}

TEST_F(GlRenderTest, FadingSurfacesBlendAndBothSidesOfATubeAreDrawn) {
    Camera* camera = AddCamera(Colour::Black());
    auto target = std::make_shared<RenderTarget>(32, 32);
    camera->SetTarget(target);
    auto red = std::make_shared<Material>("red", Colour(1, 0, 0, 1));
    auto fading = std::make_shared<Material>("fade", Colour(1, 0, 0, 0.5f));
    red->gloss = fading->gloss = 0;
    world.engine.CreateObject("Left")->AddComponent<MeshRenderer>(Square(-1, 0, 1), red);
    SceneObject* right = world.engine.CreateObject("Right");
    right->AddComponent<MeshRenderer>(Square(1, 0, 1), fading);
    // Turned away from the camera: its back faces the camera and is still drawn, lit from behind.
    right->GetTransform().SetEulerAngles({0, 180, 0});
    right->GetTransform().SetPosition({2, 0, 0});
    world.Step();
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(renderWorld->ReadPixels(*target, {0, 0, 32, 32}, rgb));
    Rgb opaque = PixelAt(rgb, 32, 8, 16);
    Rgb half = PixelAt(rgb, 32, 24, 16);
    EXPECT_GT(opaque.r, 40);
    EXPECT_NEAR(half.r, opaque.r / 2, 3) << "half alpha over black is half as bright";
}

// A fading pipe has walls one behind the other (inner and outer, near and far side); only the nearest
// of them may show, or the walls add up and the pipe looks lighter than the solid one fading.
TEST_F(GlRenderTest, AFadingMeshShowsOnlyItsNearestSurface) {
    Camera* camera = AddCamera(Colour::Black());
    auto target = std::make_shared<RenderTarget>(32, 32);
    camera->SetTarget(target);
    MeshData layers;
    for (float z : {1.0f, 0.0f, -1.0f}) { // drawn far to near, the worst order for blending
        uint32_t first = uint32_t(layers.positions.size());
        for (Vector corner : {Vector{-1, -1, z}, Vector{1, -1, z}, Vector{1, 1, z}, Vector{-1, 1, z}}) {
            layers.positions.push_back(corner);
        }
        layers.indices.insert(layers.indices.end(),
                              {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    auto single = std::make_shared<Material>("single", Colour(1, 0, 0, 0.5f));
    auto stacked = std::make_shared<Material>("stacked", Colour(1, 0, 0, 0.5f));
    single->gloss = stacked->gloss = 0;
    SceneObject* left = world.engine.CreateObject("Single");
    left->AddComponent<MeshRenderer>(Square(0, 0, 1), single);
    left->GetTransform().SetPosition({-1, 0, 0});
    SceneObject* right = world.engine.CreateObject("Stacked");
    right->AddComponent<MeshRenderer>(std::make_shared<Mesh>(layers), stacked);
    right->GetTransform().SetPosition({1, 0, 0});
    world.Step();
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(renderWorld->ReadPixels(*target, {0, 0, 32, 32}, rgb));
    Rgb one = PixelAt(rgb, 32, 8, 16);
    Rgb three = PixelAt(rgb, 32, 24, 16);
    EXPECT_GT(one.r, 20);
    EXPECT_NEAR(three.r, one.r, 3) << "three layers at half alpha would show 7/8 of the colour";
}

TEST_F(GlRenderTest, AVertexGlowMakesANeonEdgeThatTheMaterialsGlowCanDarken) {
    // Two squares of one dark glossy material with a cyan emission: the left one's vertices ask for a
    // neon edge's glow, the right one's for a tube body's.
    Camera* camera = AddCamera(Colour::Black());
    auto target = std::make_shared<RenderTarget>(32, 32);
    camera->SetTarget(target);
    auto tube = std::make_shared<Material>("tubeMat", Colour::FromBytes(10, 10, 24));
    tube->EnableKeyword(Material::kEmissionKeyword);
    tube->SetColour(Material::kEmissionColour, Colour::FromBytes(26, 217, 255));
    auto square = [](float cx, float glow) {
        MeshData d = Square(cx, 0, 1)->Data();
        d.glow.assign(d.positions.size(), glow);
        return std::make_shared<Mesh>(d);
    };
    world.engine.CreateObject("Rim")->AddComponent<MeshRenderer>(square(-1, 1.6f), tube);
    world.engine.CreateObject("Body")->AddComponent<MeshRenderer>(square(1, 0.05f), tube);
    struct Case {
        float glow;
        bool rimBrighter;
    };
    for (Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.glow);
        tube->glow = c.glow;
        world.Step();
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(renderWorld->ReadPixels(*target, {0, 0, 32, 32}, rgb));
        Rgb rim = PixelAt(rgb, 32, 8, 16), body = PixelAt(rgb, 32, 24, 16);
        if (c.rimBrighter) {
            EXPECT_GT(rim.g, 200) << "the edge shines in the emission's colour";
            EXPECT_GT(rim.g, body.g * 3);
            EXPECT_LT(body.g, 80) << "the body stays dark";
        } else {
            EXPECT_NEAR(rim.g, body.g, 2) << "with its glow at 0 the material is dark all over";
        }
    }
}

TEST_F(GlRenderTest, InterfaceQuadsGoOverTheSceneWithClipAndRoundedCorners) {
    Camera* camera = AddCamera({0, 0, 0, 1});
    (void)camera;
    auto* overlay = world.engine.AddSystem(std::make_unique<OverlayDrawList>());
    OverlayTexture texture{2, 1, {255, 255, 0, 255, 0, 255, 255, 255}, 1};
    OverlayQuad plain;
    plain.rect = {0, 0, 40, 40};
    plain.colour = {1, 0, 0, 1};
    OverlayQuad clipped = plain;
    clipped.rect = {100, 0, 80, 40};
    clipped.clip = {100, 0, 40, 40};
    OverlayQuad rounded = plain;
    rounded.rect = {0, 100, 60, 60};
    rounded.cornerRadius = 20;
    OverlayQuad textured;
    textured.rect = {0, 200, 40, 20};
    textured.texture = &texture;
    OverlayQuad half = plain;
    half.rect = {100, 200, 40, 40};
    half.radialFill = 0.5f; // the right half, clockwise from the top
    // A coverage texture is white with its byte as alpha, tinted by the quad's colour.
    OverlayTexture coverage{2, 1, {255, 0}, 1, OverlayTexture::Format::Coverage};
    OverlayQuad shape = plain;
    shape.rect = {50, 270, 40, 20};
    shape.colour = {0, 0.5f, 1, 1};
    shape.texture = &coverage;
    // A ring: only a band 6 pixels wide inside the rounded edge.
    OverlayQuad ring = plain;
    ring.rect = {80, 100, 80, 60};
    ring.cornerRadius = 20;
    ring.outline = 6;
    overlay->quads = {plain, clipped, rounded, textured, half, shape, textured, ring};
    world.Step();
    std::vector<uint8_t> rgb;
    int w = app->DrawableWidth(), h = app->DrawableHeight();
    ASSERT_TRUE(renderWorld->ReadScreen({0, 0, float(w), float(h)}, rgb));
    auto at = [&](int x, int y) { return PixelAt(rgb, w, x, h - 1 - y); }; // y up from the bottom
    EXPECT_EQ(at(20, 20).r, 255);
    EXPECT_EQ(at(120, 20).r, 255) << "inside the clip";
    EXPECT_EQ(at(160, 20).r, 0) << "outside the clip";
    EXPECT_EQ(at(30, 130).r, 255) << "middle of the rounded quad";
    EXPECT_EQ(at(1, 101).r, 0) << "its cut corner";
    EXPECT_EQ(at(120, 102).r, 255) << "the ring's band";
    EXPECT_EQ(at(120, 130).r, 0) << "the ring's empty middle";
    EXPECT_EQ(at(81, 101).r, 0) << "the ring's rounded corner";
    Rgb leftTexel = at(5, 210), rightTexel = at(35, 210);
    EXPECT_EQ(leftTexel.r, 255);
    EXPECT_EQ(leftTexel.b, 0);
    EXPECT_EQ(rightTexel.r, 0);
    EXPECT_EQ(rightTexel.b, 255);
    EXPECT_EQ(at(130, 220).r, 255) << "the filled right half";
    EXPECT_EQ(at(110, 220).r, 0) << "the empty left half";
    Rgb covered = at(55, 280), uncovered = at(85, 280);
    EXPECT_EQ(covered.r, 0);
    EXPECT_NEAR(covered.g, 128, 1);
    EXPECT_EQ(covered.b, 255);
    EXPECT_EQ(uncovered.b, 0) << "no coverage: the background";
    // The colour texture drawn after the coverage one is read as colour again.
    EXPECT_EQ(at(5, 210).b, 0);
    EXPECT_EQ(at(35, 210).b, 255);

    // A new version of the texture is uploaded again.
    texture.pixels = {0, 255, 0, 255, 0, 255, 0, 255};
    ++texture.version;
    world.Step();
    ASSERT_TRUE(renderWorld->ReadScreen({0, 0, float(w), float(h)}, rgb));
    EXPECT_EQ(at(5, 210).g, 255);
    EXPECT_EQ(at(5, 210).r, 0);

    // Rows marked as changed go up on their own; the rows outside them keep what the GPU had, so a
    // band that missed a change would show here. A copy older than the band takes the whole image.
    OverlayTexture rows{1, 2, {255, 0}, 1, OverlayTexture::Format::Coverage};
    OverlayQuad upper = plain, lower = plain;
    upper.rect = {0, 300, 20, 10};
    upper.uv = {0, 0, 1, 0.5f};
    lower.rect = {40, 300, 20, 10};
    lower.uv = {0, 0.5f, 1, 0.5f};
    upper.texture = lower.texture = &rows;
    overlay->quads = {upper, lower};
    world.Step();
    rows.pixels = {0, 255};
    rows.MarkRowsChanged(1, 2);
    world.Step();
    ASSERT_TRUE(renderWorld->ReadScreen({0, 0, float(w), float(h)}, rgb));
    EXPECT_EQ(at(10, 305).r, 255) << "the row outside the band is the GPU's earlier copy";
    EXPECT_EQ(at(50, 305).r, 255) << "the changed row";
    rows.pixels = {0, 0};
    rows.MarkRowsChanged(0, 1); // joins the band: both rows go up
    world.Step();
    ASSERT_TRUE(renderWorld->ReadScreen({0, 0, float(w), float(h)}, rgb));
    EXPECT_EQ(at(10, 305).r, 0);
    EXPECT_EQ(at(50, 305).r, 0);
}

// Behind an open panel the scene on the screen blurs, as far as backdropBlur asks: light spreads over a
// hard edge, and the sharp frame comes back once it is 0.
TEST_F(GlRenderTest, TheBackdropBlurSoftensTheSceneOnTheScreenOnly) {
    AddCamera(Colour::Black());
    renderWorld->lighting.bloomStrength = 0; // only the backdrop's blur spreads light here
    auto lit = std::make_shared<Material>("lit", Colour::White());
    lit->gloss = 0;
    // The left half of the view, from the centre line out.
    world.engine.CreateObject("Half")->AddComponent<MeshRenderer>(Square(-2, 0, 2), lit);
    int w = app->DrawableWidth(), h = app->DrawableHeight();
    std::vector<uint8_t> rgb;
    auto across = [&](float blur) {
        renderWorld->lighting.backdropBlur = blur;
        world.Step();
        EXPECT_TRUE(renderWorld->ReadScreen({0, 0, float(w), float(h)}, rgb));
        return std::make_pair(PixelAt(rgb, w, w / 2 - 8, h / 2).g, PixelAt(rgb, w, w / 2 + 8, h / 2).g);
    };
    auto [litSharp, darkSharp] = across(0);
    EXPECT_GT(litSharp, 150);
    EXPECT_EQ(darkSharp, 0);
    int sharpCalls = app->Backend().DrawCallsThisFrame();
    auto [litSoft, darkSoft] = across(1);
    EXPECT_LT(litSoft, litSharp - 20) << "the lit side darkens towards the edge";
    EXPECT_GT(darkSoft, 20) << "light spreads over the edge";
    EXPECT_EQ(app->Backend().DrawCallsThisFrame(), sharpCalls + 1 + 6)
        << "the small scene, three blur rounds";
    auto [litHalf, darkHalf] = across(0.5f);
    EXPECT_GT(darkHalf, 0);
    EXPECT_LT(darkHalf, darkSoft) << "half way between";
    // A camera drawing into a target (the share card) is never blurred.
    auto target = std::make_shared<RenderTarget>(32, 32);
    Camera* card = AddCamera(Colour::Black());
    card->SetEnabled(false);
    card->SetTarget(target);
    renderWorld->lighting.backdropBlur = 1;
    card->Render();
    ASSERT_TRUE(renderWorld->ReadPixels(*target, {0, 0, 32, 32}, rgb));
    EXPECT_EQ(PixelAt(rgb, 32, 18, 16).g, 0);
    EXPECT_EQ(PixelAt(rgb, 32, 13, 16).g, litSharp);
    auto [litAgain, darkAgain] = across(0);
    EXPECT_EQ(litAgain, litSharp);
    EXPECT_EQ(darkAgain, 0) << "sharp again";
}

// The look a player sees: gradient, glossy dark tubes with glowing rims, streaks, interface. Written
// to the build folder as render_demo.png for a person to look at.
TEST_F(GlRenderTest, TheBloomRunsOnlyAfterAGlowingDrawAndProgramsWaitForTheirFirstUse) {
    // The window built the gradient's program, then the rest after its first frame; an interface that
    // has faded out (the start's cover) draws nothing and needs no program yet.
    GlRenderBackend fresh;
    EXPECT_EQ(fresh.ProgramsBuilt(), 1);
    OverlayQuad cover;
    cover.rect = {0, 0, 64, 64};
    cover.colour = {1, 1, 1, 0};
    fresh.DrawOverlay({cover});
    EXPECT_EQ(fresh.ProgramsBuilt(), 1);
    cover.colour.a = 1;
    fresh.DrawOverlay({cover});
    EXPECT_EQ(fresh.ProgramsBuilt(), 2);
    fresh.BuildAllPrograms();
    EXPECT_EQ(fresh.ProgramsBuilt(), 5);

    Camera* camera = AddCamera(Colour::FromBytes(18, 26, 82));
    ASSERT_GT(renderWorld->lighting.bloomStrength, 0);
    world.Step();
    // Only a plain background: cleared straight on the screen, no scene image, no blur, no composite.
    EXPECT_EQ(app->Backend().DrawCallsThisFrame(), 0);
    auto glowing = std::make_shared<Material>("glow", Colour::Black());
    glowing->EnableKeyword(Material::kEmissionKeyword);
    glowing->SetColour(Material::kEmissionColour, {0, 1, 0, 1});
    SceneObject* square = world.engine.CreateObject("Square");
    square->AddComponent<MeshRenderer>(Square(0, 0, 1), glowing);
    world.Step();
    EXPECT_EQ(app->Backend().DrawCallsThisFrame(), 1 + 4 + 1) << "the square, two blur rounds, the scene";
    // Into a target instead, the square leaves the screen with nothing of its own: cleared, not blurred.
    camera->SetTarget(std::make_shared<RenderTarget>(16, 16));
    world.Step();
    EXPECT_EQ(app->Backend().DrawCallsThisFrame(), 1);
}

// The start's first frames hold nothing but the gradient, drawn straight on the screen; it must be the
// very gradient that the scene image gives once meshes join it, pixel for pixel, or the menu would flicker
// as it comes in. A second camera's background replaces the first's, as it does in the scene image.
TEST_F(GlRenderTest, ABackgroundAloneGoesStraightToTheScreenWithTheSamePixels) {
    AddCamera(Colour::Black())->depth = -1;
    Camera* camera = AddCamera(Colour::FromBytes(18, 26, 82));
    camera->useGradient = true;
    camera->gradientBottom = Colour::FromBytes(74, 28, 102);
    int w = app->DrawableWidth(), h = app->DrawableHeight();
    std::vector<uint8_t> alone, withMesh;
    world.Step();
    EXPECT_EQ(app->Backend().DrawCallsThisFrame(), 1) << "the gradient and nothing else";
    ASSERT_TRUE(renderWorld->ReadScreen({0, 0, float(w), float(h)}, alone));
    // A small matt square in the middle (nothing of it glows) sends the frame through the scene image.
    auto matt = std::make_shared<Material>("matt", Colour::White());
    matt->gloss = 0;
    world.engine.CreateObject("Square")->AddComponent<MeshRenderer>(Square(0, 0, 0.1f), matt);
    world.Step();
    EXPECT_GT(app->Backend().DrawCallsThisFrame(), 2);
    ASSERT_TRUE(renderWorld->ReadScreen({0, 0, float(w), float(h)}, withMesh));
    EXPECT_NE(PixelAt(alone, w, w / 2, h / 2).r, PixelAt(withMesh, w, w / 2, h / 2).r);
    int differing = 0;
    for (int row = 0; row < h; ++row) {
        for (int column : {0, 7, w / 4, w - 1}) {
            Rgb a = PixelAt(alone, w, column, row), b = PixelAt(withMesh, w, column, row);
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(PixelAt(alone, w, 7, 4).b, PixelAt(alone, w, 7, h - 4).b) << "a gradient, not one colour";
}

TEST_F(GlRenderTest, DemoSceneShowsTubesGlowAndStreaks) {
    Camera* camera = AddCamera(Colour::FromBytes(18, 26, 82));
    camera->useGradient = true;
    camera->gradientBottom = Colour::FromBytes(74, 28, 102);
    camera->GetTransform().SetPosition({0, 6, 4});
    camera->GetTransform().SetEulerAngles({50, 180, 0});
    float aspect = float(app->DrawableWidth()) / float(app->DrawableHeight());
    camera->SetProjection(Matrix::Orthographic(-4 * aspect, 4 * aspect, -4, 4, 0.3f, 100));
    auto tubeMat = std::make_shared<Material>("tubeMat", Colour(0.08f, 0.08f, 0.12f, 1));
    tubeMat->EnableKeyword(Material::kEmissionKeyword);
    tubeMat->SetColour(Material::kEmissionColour, {0.1f, 0.9f, 1.0f, 1});
    auto pipe = Pipe(0.6f, 2.5f, 32);
    for (int i = 0; i < 4; ++i) {
        SceneObject* t = world.engine.CreateObject("P_Tube_01");
        t->GetTransform().SetPosition({float(i % 2) * 0.6f - 0.3f, -float(i) * 0.6f, -float(i) * 2.6f});
        t->AddComponent<MeshRenderer>(pipe, tubeMat);
    }
    auto ballMat = std::make_shared<Material>("ballMat", Colour(1, 0.4f, 0.1f, 1));
    world.engine.CreateObject("SM_Ball_01")->AddComponent<MeshRenderer>(Pipe(0.25f, 0.5f, 16), ballMat);
    ParticleSettings streaks;
    streaks.rate = 60;
    streaks.lifetime = 1.5f;
    streaks.speed = 8;
    streaks.direction = {0, 0, 1};
    streaks.boxSize = {8, 4, 2};
    streaks.size = 0.03f;
    streaks.stretch = 0.08f;
    SceneObject* p = world.engine.CreateObject("Particle System");
    p->GetTransform().SetPosition({0, 0, -10});
    p->AddComponent<ParticleSystem>(streaks);
    auto* overlay = world.engine.AddSystem(std::make_unique<OverlayDrawList>());
    OverlayQuad button;
    button.rect = {40, 20, 100, 36};
    button.colour = {1, 1, 1, 0.85f};
    button.cornerRadius = 18;
    overlay->quads = {button};
    for (int i = 0; i < 60; ++i) {
        app->Step();
    }
    std::vector<uint8_t> rgb;
    int w = app->DrawableWidth(), h = app->DrawableHeight();
    ASSERT_TRUE(renderWorld->ReadScreen({0, 0, float(w), float(h)}, rgb));
    std::string error;
    test::ScratchFolder folder("render-demo");
    EXPECT_TRUE(WritePng(folder.path / "render_demo.png", w, h, rgb, error)) << error;
    // The tubes' rims glow cyan somewhere: a pixel far greener and bluer than the background.
    bool glow = false;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        glow = glow || (rgb[i + 1] > 150 && rgb[i + 2] > 150 && rgb[i] < 120);
    }
    EXPECT_TRUE(glow);
}

} // namespace

// A screen camera drawn on its own before any frame (no screen size yet) still draws, and the next frame
// draws at the screen's size.
TEST_F(GlRenderTest, AScreenCameraDrawnBeforeTheFirstFrameDrawsAndTheFrameAfterIsWhole) {
    Camera* camera = AddCamera(Colour::Black());
    auto white = std::make_shared<Material>("white", Colour::White());
    white->gloss = 0;
    world.engine.CreateObject("Square")->AddComponent<MeshRenderer>(Square(0, 0, 1), white);
    EXPECT_NO_THROW(camera->Render());
    world.Step();
    int w = app->DrawableWidth(), h = app->DrawableHeight();
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(renderWorld->ReadScreen({0, 0, float(w), float(h)}, rgb));
    EXPECT_GT(PixelAt(rgb, w, w / 2, h / 2).r, 100);
    EXPECT_EQ(PixelAt(rgb, w, 2, 2).r, 0);
}
