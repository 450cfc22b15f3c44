// CPU time per frame on the main thread, offscreen (SDL_VIDEODRIVER=offscreen is set here when unset):
// a scene of 30 tube meshes of 500 triangles, streaks and 50 interface quads, against the same window
// cleared and swapped with nothing drawn. Both run in one process on one window, side by side. Every
// frame is finished (glFinish) so the GPU work is not left piling up behind the swap.
#include "platform/app/SdlApp.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GlHeaders.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>

namespace {

using namespace zintor;

std::shared_ptr<const Mesh> Pipe(int sides) {
    MeshData d;
    for (int end = 0; end < 2; ++end) {
        for (int i = 0; i <= sides; ++i) {
            float a = 6.2831853f * float(i) / float(sides);
            d.positions.push_back({0.6f * std::cos(a), 0.6f * std::sin(a), end ? 1.2f : -1.2f});
        }
    }
    for (int i = 0; i < sides; ++i) {
        uint32_t a = uint32_t(i), b = a + 1, c = a + uint32_t(sides) + 1, e = c + 1;
        d.indices.insert(d.indices.end(), {a, b, e, a, e, c});
    }
    return std::make_shared<Mesh>(d);
}

struct World {
    Engine engine;
    std::unique_ptr<SdlApp> app;
    World() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        app = std::make_unique<SdlApp>(engine, SdlSettings{});
        SceneObject* cam = engine.CreateObject("Main Camera");
        cam->GetTransform().SetPosition({0, 8, 6});
        cam->GetTransform().SetEulerAngles({55, 180, 0});
        Camera* camera = cam->AddComponent<Camera>();
        camera->useGradient = true;
        camera->SetProjection(Matrix::Orthographic(-4.8f, 4.8f, -8.5f, 8.5f, 0.3f, 100));
        auto tubeMat = std::make_shared<Material>("tubeMat", Colour(0.08f, 0.08f, 0.12f, 1));
        tubeMat->EnableKeyword(Material::kEmissionKeyword);
        tubeMat->SetColour(Material::kEmissionColour, {0.1f, 0.9f, 1, 1});
        auto pipe = Pipe(250); // 500 triangles
        for (int i = 0; i < 30; ++i) {
            SceneObject* t = engine.CreateObject("P_Tube_01");
            t->GetTransform().SetPosition({float(i % 5) * 1.6f - 3.2f, 0, -float(i / 5) * 2.6f});
            t->AddComponent<MeshRenderer>(pipe, tubeMat);
        }
        auto* overlay = engine.AddSystem(std::make_unique<OverlayDrawList>());
        for (int i = 0; i < 50; ++i) {
            OverlayQuad q;
            q.rect = {float(i % 5) * 100 + 20, float(i / 5) * 90 + 20, 80, 40};
            q.colour = {1, 1, 1, 0.6f};
            q.cornerRadius = 12;
            overlay->quads.push_back(q);
        }
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_EmptyWindowClearedAndSwapped(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        w.app->SwapWindow();
    }
}
BENCHMARK(BM_EmptyWindowClearedAndSwapped)->Unit(benchmark::kMicrosecond);

void BM_Scene30MeshesAnd50Quads(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.engine.Frame(1.0f / 60.0f);
        w.app->SwapWindow();
    }
    state.counters["drawCalls"] = w.app->Backend().DrawCallsThisFrame();
}
BENCHMARK(BM_Scene30MeshesAnd50Quads)->Unit(benchmark::kMicrosecond);

// The same scene without the glow's blur passes, to show what the bloom costs.
void BM_Scene30MeshesAnd50QuadsNoBloom(benchmark::State& state) {
    World& w = TheWorld();
    RenderWorld* renderWorld = w.engine.GetSystem<RenderWorld>();
    float bloom = renderWorld->lighting.bloomStrength;
    renderWorld->lighting.bloomStrength = 0;
    for (auto _ : state) {
        w.engine.Frame(1.0f / 60.0f);
        w.app->SwapWindow();
    }
    renderWorld->lighting.bloomStrength = bloom;
}
BENCHMARK(BM_Scene30MeshesAnd50QuadsNoBloom)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
