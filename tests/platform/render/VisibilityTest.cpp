#include "harness/TestWorld.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessRenderBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zintor;

namespace {

class LeftViewCounter : public Component {
public:
    int count = 0;

protected:
    void OnLeftView() override { ++count; }
};

std::shared_ptr<const Mesh> UnitCube() {
    MeshData d;
    for (int i = 0; i < 8; ++i) {
        d.positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    }
    d.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5};
    return std::make_shared<Mesh>(d);
}

// A camera at the origin looking along +z through a 10 x 10 box; a cube with a left-view counter.
class VisibilityTest : public ::testing::Test {
protected:
    VisibilityTest() {
        world.engine.AddSystem(std::make_unique<Screen>(540, 960));
        world.engine.AddSystem(std::make_unique<RenderWorld>());
        camera = AddCamera({0, 0, 0});
        cube = world.engine.CreateObject("Tube");
        cube->AddComponent<MeshRenderer>(UnitCube(), std::make_shared<Material>("tubeMat"));
        counter = cube->AddComponent<LeftViewCounter>();
    }
    Camera* AddCamera(Vector position) {
        SceneObject* o = world.engine.CreateObject("Camera");
        o->GetTransform().SetPosition(position);
        Camera* c = o->AddComponent<Camera>();
        c->SetProjection(Matrix::Orthographic(-5, 5, -5, 5, 0.3f, 100));
        return c;
    }
    void MoveX(float x) { cube->GetTransform().SetPosition({x, 0, 10}); }

    test::TestWorld world;
    Camera* camera;
    SceneObject* cube;
    LeftViewCounter* counter;
};

TEST_F(VisibilityTest, LeavingIsAnEventNotAState) {
    struct Step {
        const char* action;
        int eventsAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"seen, then moved out", {{"in", 0}, {"out", 1}, {"out", 1}, {"out", 1}}},
        {"never seen sends nothing", {{"out", 0}, {"far", 0}, {"out", 0}}},
        {"every exit counts once", {{"out", 0}, {"in", 0}, {"out", 1}, {"in", 1}, {"in", 1}, {"out", 2}}},
        {"deactivated while seen, back out of view",
         {{"in", 0}, {"deactivate", 0}, {"out", 0}, {"activate", 0}, {"out", 0}}},
        {"activation starts unseen",
         {{"in", 0}, {"deactivate", 0}, {"activate out", 0}, {"in", 0}, {"out", 1}}},
        {"the only camera disabled",
         {{"in", 0}, {"camera off", 1}, {"camera off", 1}, {"camera on", 1}, {"out", 2}}},
        {"a second camera still sees it", {{"in", 0}, {"second camera", 0}, {"out", 0}, {"far", 1}}},
        {"a hidden renderer sends nothing", {{"in", 0}, {"renderer off", 0}, {"far", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh, unseen cube in view of the first camera only.
        cube->SetActive(false);
        cube->GetComponent<MeshRenderer>()->SetEnabled(true);
        camera->SetEnabled(true);
        MoveX(0);
        cube->SetActive(true);
        counter->count = 0;
        Camera* second = nullptr;
        for (const Step& s : c.steps) {
            std::string a = s.action;
            if (a == "in") {
                MoveX(0);
            } else if (a == "out") {
                MoveX(20);
            } else if (a == "far") {
                MoveX(200);
            } else if (a == "activate out") {
                MoveX(20); // in the same frame: no pass saw it in view
                cube->SetActive(true);
            } else if (a == "deactivate" || a == "activate") {
                cube->SetActive(a == "activate");
            } else if (a == "camera off" || a == "camera on") {
                camera->SetEnabled(a == "camera on");
            } else if (a == "second camera") {
                second = AddCamera({20, 0, 0});
            } else if (a == "renderer off") {
                cube->GetComponent<MeshRenderer>()->SetEnabled(false);
            }
            world.Step();
            EXPECT_EQ(counter->count, s.eventsAfter) << "after \"" << a << "\"";
        }
        if (second) {
            world.engine.Destroy(&second->GetObject());
            world.Step();
        }
    }
}

TEST_F(VisibilityTest, APictureZoomMagnifiesThePictureButNotWhatCountsAsInView) {
    camera->pictureZoom = 1.5f;
    // x = 4 lies inside the 10 x 10 view, but outside the middle two thirds that the picture shows.
    Vector clip = (camera->PictureProjection() * camera->ViewMatrix()).MultiplyPoint({4, 0, 10});
    Vector unzoomed = camera->ViewProjection().MultiplyPoint({4, 0, 10});
    EXPECT_NEAR(std::fabs(clip.x), 1.5f * std::fabs(unzoomed.x), 1e-4f);
    EXPECT_GT(std::fabs(clip.x), 1) << "off the picture";
    MoveX(0);
    world.Step();
    MoveX(4);
    world.Step();
    EXPECT_EQ(counter->count, 0) << "still in view: rules on visibility keep the whole view";
    MoveX(20);
    world.Step();
    EXPECT_EQ(counter->count, 1);
}

TEST_F(VisibilityTest, EveryActiveComponentOfTheObjectHearsItAndMayDeactivateIt) {
    struct Retire : Component {
        void OnLeftView() override { GetObject().SetActive(false); }
    };
    cube->AddComponent<Retire>();
    world.Step();
    MoveX(20);
    world.Step();
    EXPECT_EQ(counter->count, 1);
    EXPECT_FALSE(cube->ActiveSelf());
}

TEST_F(VisibilityTest, PerspectiveCameraSeesOnlyInsideItsFrustum) {
    camera->SetProjection(Matrix::Perspective(60, 1, 0.3f, 100));
    struct Case {
        Vector position;
        bool seen;
    };
    // tan(30 degrees) x 10.5 = 6.06: the edge of the view at the cube's far face.
    const std::vector<Case> cases = {
        {{0, 0, 10}, true},  {{6, 0, 10}, true}, {{6.7f, 0, 10}, false},
        {{0, 0, -5}, false}, {{0, 0, 99}, true}, {{0, 0, 101}, false},
    };
    for (const Case& c : cases) {
        cube->GetTransform().SetPosition(c.position);
        world.Step();
        EXPECT_EQ(cube->GetComponent<MeshRenderer>()->IsVisible(), c.seen)
            << "at " << c.position.x << ", " << c.position.y << ", " << c.position.z;
    }
}

TEST_F(VisibilityTest, AFinishedBurstLeavesTheView) {
    ParticleSettings burst;
    burst.burstCount = 20;
    burst.lifetime = 0.5f;
    burst.speed = 1;
    burst.direction = {0, 0, 0};
    SceneObject* o = world.engine.CreateObject("P_TrackRemovalParticle_01");
    o->SetActive(false);
    o->GetTransform().SetPosition({0, 0, 10});
    auto* particles = o->AddComponent<ParticleSystem>(burst);
    auto* left = o->AddComponent<LeftViewCounter>();
    o->SetActive(true);
    EXPECT_EQ(particles->Particles().size(), 20u) << "one burst on activation";
    world.Step();
    EXPECT_TRUE(particles->IsVisible());
    world.Step(40);
    EXPECT_TRUE(particles->Particles().empty());
    EXPECT_EQ(left->count, 1);

    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(particles->Particles().size(), 20u) << "each activation plays the burst again";
}

// The bounds are kept as the particles change rather than walked when asked: they must still be the box
// around every live particle, grown by its quad or its streak, through bursts, steady emission, deaths,
// a change of simulation speed and a clear.
TEST(ParticleSystem, BoundsFollowTheLiveParticles) {
    auto walked = [](const ParticleSystem& p) {
        Bounds b;
        float reach = p.settings.size;
        for (const Particle& particle : p.Particles()) {
            b.Encapsulate(particle.position);
            reach =
                std::max(reach, particle.velocity.Length() * p.settings.stretch * p.SimulationSpeed() * 0.5f);
        }
        if (!b.IsEmpty()) {
            b.Expand(reach);
        }
        return b;
    };
    for (float stretch : {0.0f, 0.3f}) {
        SCOPED_TRACE(stretch);
        test::TestWorld world;
        ParticleSettings s;
        s.rate = 30;
        s.burstCount = 5;
        s.lifetime = 0.4f;
        s.speed = 2;
        s.speedSpread = 3;
        s.direction = {0, 0, 0};
        s.acceleration = {0, -9.81f, 0};
        s.boxSize = {1, 0.5f, 2};
        s.size = 0.05f;
        s.stretch = stretch;
        auto* p = world.engine.CreateObject("Sparks")->AddComponent<ParticleSystem>(s);
        size_t most = 0;
        for (int frame = 0; frame < 60; ++frame) {
            if (frame == 30) {
                p->SetSimulationSpeed(2.5f);
            }
            world.Step();
            Bounds expected = walked(*p), got = p->WorldBounds();
            ASSERT_EQ(got.min, expected.min) << "frame " << frame;
            ASSERT_EQ(got.max, expected.max) << "frame " << frame;
            most = std::max(most, p->Particles().size());
        }
        EXPECT_GT(most, 8u);
        p->Clear();
        EXPECT_TRUE(p->WorldBounds().IsEmpty());
        p->Emit(3);
        EXPECT_EQ(p->WorldBounds().min, walked(*p).min);
    }
}

TEST(ParticleSystem, SimulationSpeedScalesTimeAndStreaksFaceTheCamera) {
    test::TestWorld world;
    ParticleSettings streaks;
    streaks.rate = 100;
    streaks.lifetime = 10;
    streaks.speed = 4;
    streaks.direction = {0, 0, -1};
    streaks.size = 0.02f;
    streaks.stretch = 0.1f;
    SceneObject* o = world.engine.CreateObject("Particle System");
    auto* p = o->AddComponent<ParticleSystem>(streaks);
    world.Step(10, 0.01f); // 0.1 s at speed 1: 10 particles
    EXPECT_EQ(p->Particles().size(), 10u);
    p->SetSimulationSpeed(3);
    world.Step(10, 0.01f); // 0.1 s at speed 3: 30 more
    EXPECT_EQ(p->Particles().size(), 40u);
    // The first particle was emitted at the end of the first frame's step.
    EXPECT_NEAR(p->Particles().front().position.z, -4 * (0.09f + 0.3f), 1e-3f);

    // Seen from above (camera looking down -y), a streak moving along -z is a quad in the x-z plane, thin
    // along x (size) and long along z over the path it covers in `stretch` seconds as shown: speed x
    // stretch x simulation speed. So a sped-up streak grows with the distance it jumps each frame (at
    // speed 3 and 60 frames a second: 0.2 a frame against 1.2 long) instead of strobing.
    SceneObject* camObject = world.engine.CreateObject("Camera");
    camObject->GetTransform().SetPosition({0, 10, 0});
    camObject->GetTransform().SetEulerAngles({90, 0, 0});
    Camera* cam = camObject->AddComponent<Camera>();
    for (float speed : {3.0f, 1.0f}) {
        SCOPED_TRACE(speed);
        p->SetSimulationSpeed(speed);
        std::vector<ParticleVertex> quads;
        p->AppendQuads(cam->ViewMatrix(), quads);
        ASSERT_EQ(quads.size(), 40u * 6);
        Bounds first;
        float tailAlpha = 1, headAlpha = 0;
        for (int i = 0; i < 6; ++i) {
            first.Encapsulate(quads[i].position);
            // The tail is the end the streak comes from (+z here): it fades out.
            bool tail = quads[i].position.z > p->Particles().front().position.z;
            (tail ? tailAlpha : headAlpha) = quads[i].colour.a;
        }
        EXPECT_NEAR(first.max.z - first.min.z, 0.4f * speed, 1e-4f);
        EXPECT_NEAR(first.max.x - first.min.x, 0.02f, 1e-4f);
        EXPECT_NEAR(first.max.y - first.min.y, 0, 1e-4f);
        EXPECT_EQ(tailAlpha, 0);
        EXPECT_GT(headAlpha, 0.5f);
    }
}

} // namespace

namespace {

TEST_F(VisibilityTest, ACameraDrawsAndKeepsInViewOnlyTheLayersOfItsMask) {
    auto& stats = static_cast<HeadlessRenderBackend&>(world.engine.GetSystem<RenderWorld>()->Backend());
    MoveX(0);
    world.Step();
    ASSERT_TRUE(cube->GetComponent<MeshRenderer>()->IsVisible());
    int drawsBefore = stats.GetStats().meshDraws;

    // Moved to a layer the only camera does not see: it is out of view (one event) and no longer drawn.
    cube->SetLayer(5);
    camera->cullingMask = ~(1u << 5);
    world.Step();
    EXPECT_FALSE(cube->GetComponent<MeshRenderer>()->IsVisible());
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(stats.GetStats().meshDraws, drawsBefore);

    camera->cullingMask = 1u << 5;
    world.Step();
    EXPECT_TRUE(cube->GetComponent<MeshRenderer>()->IsVisible());
    EXPECT_EQ(stats.GetStats().meshDraws, drawsBefore + 1);
    cube->SetLayer(40); // out of range: back to layer 0, which this mask leaves out
    EXPECT_EQ(cube->Layer(), 0);
}

/// A backend that wants the draw lists, as the GL one does, and keeps their sizes.
class ListBackend : public HeadlessRenderBackend {
public:
    bool WantsDrawLists() const override { return true; }
    void DrawCamera(const CameraDraw& draw) override {
        listedMeshes += int(draw.opaque.size() + draw.transparent.size());
        listedQuads += int(draw.particles.size() / 6);
        HeadlessRenderBackend::DrawCamera(draw);
    }
    int listedMeshes = 0;
    int listedQuads = 0;
};

// Headless only counts, without gathering lists: the counts must be what the lists would hold.
TEST(HeadlessRender, CountsWhatTheDrawListsWouldHold) {
    for (bool lists : {false, true}) {
        SCOPED_TRACE(lists ? "gathered" : "counted");
        test::TestWorld world;
        world.engine.AddSystem(std::make_unique<Screen>(540, 960));
        std::unique_ptr<HeadlessRenderBackend> backend;
        if (lists) {
            backend = std::make_unique<ListBackend>();
        } else {
            backend = std::make_unique<HeadlessRenderBackend>();
        }
        HeadlessRenderBackend* stats = backend.get();
        world.engine.AddSystem(std::make_unique<RenderWorld>(std::move(backend)));
        for (float x : {0.0f, 2.0f, 40.0f}) { // the last is out of view
            SceneObject* o = world.engine.CreateObject("Cube");
            o->GetTransform().SetPosition({x, 0, 10});
            o->AddComponent<MeshRenderer>(UnitCube(), std::make_shared<Material>("tubeMat"));
        }
        auto glass = std::make_shared<Material>("glass");
        glass->SetColour({1, 1, 1, 0.5f});
        SceneObject* pane = world.engine.CreateObject("Glass");
        pane->GetTransform().SetPosition({-2, 0, 10});
        pane->AddComponent<MeshRenderer>(UnitCube(), glass);
        world.engine.CreateObject("Bare")->AddComponent<MeshRenderer>(UnitCube(), nullptr);
        ParticleSettings burst;
        burst.burstCount = 12;
        burst.lifetime = 5;
        burst.speed = 0.1f;
        SceneObject* sparks = world.engine.CreateObject("Sparks");
        sparks->GetTransform().SetPosition({0, 0, 10});
        sparks->AddComponent<ParticleSystem>(burst);
        SceneObject* eye = world.engine.CreateObject("Camera");
        eye->AddComponent<Camera>()->SetProjection(Matrix::Orthographic(-5, 5, -5, 5, 0.3f, 100));
        // A second camera, on the far cube only: each camera's count is its own.
        SceneObject* side = world.engine.CreateObject("Side camera");
        side->GetTransform().SetPosition({40, 0, 0});
        side->AddComponent<Camera>()->SetProjection(Matrix::Orthographic(-1, 1, -1, 1, 0.3f, 100));
        world.Step(3);
        EXPECT_EQ(stats->GetStats().meshDraws, 3 * (3 + 1)) << "two cubes and the glass, and the far cube";
        EXPECT_EQ(stats->GetStats().particleQuads, 3 * 12);
        if (lists) {
            auto* listed = static_cast<ListBackend*>(stats);
            EXPECT_EQ(listed->listedMeshes, stats->GetStats().meshDraws);
            EXPECT_EQ(listed->listedQuads, stats->GetStats().particleQuads);
        }
    }
}

} // namespace
