/*
 * Pins down who owns a material: renderers share one until GetMaterial gives a renderer its own
 * copy, and SetMaterial decides whether that copy stays in use. Changes to the shared material
 * must reach the renderers still drawing with it and leave private copies alone. Separate tests
 * check that a mesh refuses inconsistent geometry and fills in missing normals, and that a
 * camera's background can be captured into a target with no SdlApp made.
 */
#include "harness/TestWorld.h"
#include "platform/core/AllocationCounter.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

using namespace zintor;

namespace {

class MaterialTest : public ::testing::Test {
protected:
    // The mesh is null because these tests look only at which material a renderer holds and never
    // draw.
    MeshRenderer* MakeRenderer() {
        return world.engine.CreateObject("Tube")->AddComponent<MeshRenderer>(nullptr, tubeMat);
    }
    test::TestWorld world;
    std::shared_ptr<Material> tubeMat = std::make_shared<Material>("tubeMat", Colour(0.1f, 0.1f, 0.2f, 1));
};

TEST_F(MaterialTest, MainColourIsTheBaseColourProperty) {
    tubeMat->SetColour(Material::kBaseColour, {1, 0, 0, 0.5f});
    EXPECT_EQ(tubeMat->GetColour(), Colour(1, 0, 0, 0.5f));
    tubeMat->SetColour({0, 1, 0, 1});
    EXPECT_EQ(tubeMat->GetColour(Material::kBaseColour), Colour(0, 1, 0, 1));
    // A property that was never set reads as clear instead of failing.
    EXPECT_EQ(tubeMat->GetColour("_NeverSet"), Colour::Clear());
}

TEST_F(MaterialTest, OwnMaterialIsCopiedOnceThenKept) {
    MeshRenderer* r = MakeRenderer();
    EXPECT_EQ(r->SharedMaterial(), tubeMat);
    std::shared_ptr<Material> own = r->GetMaterial();
    EXPECT_NE(own, tubeMat);
    EXPECT_EQ(own->Name(), "tubeMat (Instance)");
    EXPECT_EQ(own->GetColour(), tubeMat->GetColour());
    EXPECT_EQ(r->SharedMaterial(), own) << "draws with its copy from then on";
    EXPECT_EQ(r->GetMaterial(), own) << "a second read returns the same copy";

    own->SetColour({1, 1, 1, 0});
    EXPECT_EQ(tubeMat->GetColour(), Colour(0.1f, 0.1f, 0.2f, 1)) << "the copy is private";
}

TEST_F(MaterialTest, SettingAMaterialItDidNotCopyMakesTheNextReadCopyAgain) {
    MeshRenderer* r = MakeRenderer();
    std::shared_ptr<Material> first = r->GetMaterial();
    r->SetMaterial(tubeMat); // the fade's end: back to the shared material
    EXPECT_EQ(r->SharedMaterial(), tubeMat);
    std::shared_ptr<Material> second = r->GetMaterial();
    EXPECT_NE(second, tubeMat);
    EXPECT_NE(second, first);

    // Its own earlier copy set back is still its own: no new copy.
    r->SetMaterial(first);
    // The renderer recognises its copy by identity, so callers may keep the pointer, swap
    // materials and put it back without losing their changes.
    EXPECT_EQ(r->GetMaterial(), first);

    // Another renderer's copy is not its own.
    MeshRenderer* other = MakeRenderer();
    std::shared_ptr<Material> othersCopy = other->GetMaterial();
    r->SetMaterial(othersCopy);
    EXPECT_NE(r->GetMaterial(), othersCopy);
}

TEST_F(MaterialTest, ACopyNobodyHoldsIsMadeAgainInPlaceFromTheSharedMaterialAsItIsNow) {
    MeshRenderer* r = MakeRenderer();
    auto fadeOnce = [&](float alpha) {
        // The returned pointer is a temporary, so once the shared material is set back nothing
        // outside the renderer holds the copy. A pointer kept by a caller, like `first` in the
        // test above, makes the next read build a separate copy instead.
        r->GetMaterial()->SetColour({1, 1, 1, alpha});
        r->GetMaterial()->SetColour("_Glow", {0, 1, 0, 1}); // a property only the copy has
        r->SetMaterial(tubeMat);
    };
    fadeOnce(0.2f);
    fadeOnce(0.4f);
    tubeMat->SetColour({0, 0, 1, 1});
    // Counted only after two full rounds, so the allocations for the first copy and its extra
    // property fall outside the measurement.
    uint64_t before = AllocationsSoFar();
    std::shared_ptr<Material> copy = r->GetMaterial();
    EXPECT_EQ(AllocationsSoFar(), before) << "the earlier copy is reused";
    EXPECT_EQ(copy->GetColour(), Colour(0, 0, 1, 1)) << "copied from the shared material as it is now";
    EXPECT_FALSE(copy->HasProperty("_Glow")) << "nothing of the earlier copy stays";
    EXPECT_EQ(copy->Name(), "tubeMat (Instance)");
}

TEST_F(MaterialTest, ChangingASharedMaterialRecoloursEveryRendererDrawingWithIt) {
    MeshRenderer* a = MakeRenderer();
    MeshRenderer* b = MakeRenderer();
    MeshRenderer* c = MakeRenderer();
    c->GetMaterial(); // c draws with its own copy and keeps its colour
    tubeMat->EnableKeyword(Material::kEmissionKeyword);
    tubeMat->SetColour(Material::kEmissionColour, {0, 1, 1, 1});
    for (MeshRenderer* r : {a, b}) {
        EXPECT_EQ(r->SharedMaterial()->GetColour(Material::kEmissionColour), Colour(0, 1, 1, 1));
        // Spelled out here instead of using kEmissionKeyword, so the test also fixes the text
        // behind that constant.
        EXPECT_TRUE(r->SharedMaterial()->IsKeywordEnabled("_EmissionColor"));
    }
    // The copy was taken before the emission was set, so it has neither the colour nor the
    // keyword.
    EXPECT_EQ(c->SharedMaterial()->GetColour(Material::kEmissionColour), Colour::Clear());
    EXPECT_FALSE(c->SharedMaterial()->IsKeywordEnabled("_EmissionColor"));
}

TEST(Mesh, RejectsBrokenGeometryAndComputesMissingNormals) {
    MeshData triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1, 2}};
    Mesh mesh(triangle);
    ASSERT_EQ(mesh.Data().normals.size(), 3u);
    // No normals were given, so they come from the winding: edge (1, 0, 0) crossed with edge (0,
    // 1, 0) is (0, 0, 1).
    EXPECT_EQ(mesh.Data().normals[0], Vector(0, 0, 1)) << "counter-clockwise faces +z";
    EXPECT_EQ(mesh.LocalBounds().max, Vector(1, 1, 0));

    MeshData badIndex = triangle;
    // Three positions allow indices 0 to 2, so 3 is one past the end.
    badIndex.indices = {0, 1, 3};
    // The braces matter: as a statement, Mesh(badIndex) would declare a new variable of that name
    // instead of building a mesh from the data.
    EXPECT_THROW(Mesh{badIndex}, std::invalid_argument);
    MeshData partial = triangle;
    // Two indices do not make a whole triangle.
    partial.indices = {0, 1};
    EXPECT_THROW(Mesh{partial}, std::invalid_argument);
    MeshData fewNormals = triangle;
    // One normal for three positions is refused; only an empty list asks for computed ones.
    fewNormals.normals = {{0, 0, 1}};
    EXPECT_THROW(Mesh{fewNormals}, std::invalid_argument);
}

} // namespace

namespace {
TEST(HeadlessRender, ACaptureReadsTheCamerasBackgroundTopRowFirstSized) {
    zintor::test::TestWorld world;
    auto* renderWorld = world.engine.AddSystem(std::make_unique<RenderWorld>());
    SceneObject* o = world.engine.CreateObject("ShareCamera");
    auto* camera = o->AddComponent<Camera>();
    camera->clearColour = Colour::FromBytes(10, 20, 30);
    // Being disabled does not stop a direct Render call, which is how the capture below is drawn.
    camera->SetEnabled(false);
    auto target = std::make_shared<RenderTarget>(1080, 1080);
    std::vector<uint8_t> rgb;
    EXPECT_FALSE(renderWorld->ReadPixels(*target, {0, 0, 1080, 1080}, rgb)) << "never drawn";
    camera->SetTarget(target);
    camera->Render();
    ASSERT_TRUE(renderWorld->ReadPixels(*target, {0, 0, 1080, 1080}, rgb));
    ASSERT_EQ(rgb.size(), 1080u * 1080u * 3u);
    EXPECT_EQ(rgb[0], 10);
    EXPECT_EQ(rgb[1], 20);
    EXPECT_EQ(rgb[2], 30);
    // Shifted by one column, the rectangle ends at 1081, past the target's width of 1080.
    EXPECT_FALSE(renderWorld->ReadPixels(*target, {1, 0, 1080, 1080}, rgb));
}
} // namespace
