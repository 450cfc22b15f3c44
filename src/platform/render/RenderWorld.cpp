/*
 * Each frame, Render tests the registered renderers against the views of all registered cameras,
 * notifies components whose object has just dropped out of every view, and then fills one reused
 * CameraDraw per camera and hands it to the backend in order of depth. The visibility pass leaves
 * its bounds and a bit mask of views on each renderer. Count reads those back instead of working
 * them out again, so it depends on the pass having run, while GatherLists asks for fresh bounds.
 * Cameras and renderers register themselves through raw pointers, which the destructor clears on
 * their side.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>

namespace zintor {

RenderWorld::RenderWorld(std::unique_ptr<RenderBackend> b) : backend(std::move(b)) {
    // Room for a scene's renderers with its pooled pieces in play, so that a piece first shown in play
    // does not grow the lists.
    renderers.reserve(256);
    visibilityPass.reserve(256);
    cameras.reserve(8);
    drawOrder.reserve(8);
    cameraViews.reserve(8);
    ReserveDrawLists();
}

void RenderWorld::ReserveDrawLists() {
    if (backend && backend->WantsDrawLists()) {
        // A frame's lists at their fullest: the track, a few effects, the speed streaks' 500 quads.
        draw.opaque.reserve(128);
        draw.transparent.reserve(64);
        draw.particles.reserve(6144);
    }
}

RenderWorld::~RenderWorld() {
    // Components outliving the system must not call back into it.
    for (Renderer* r : renderers) {
        r->world = nullptr;
    }
    for (Camera* c : cameras) {
        c->world = nullptr;
    }
}

// A null b installs the headless backend, since rendering and read-back use the pointer without
// checking it.
void RenderWorld::SetBackend(std::unique_ptr<RenderBackend> b) {
    backend = b ? std::move(b) : std::make_unique<HeadlessRenderBackend>();
    // A window's backend comes after the world was made with the headless one, which draws no lists.
    ReserveDrawLists();
}

void RenderWorld::Add(Renderer& r) {
    // A second entry would put the same renderer into the draw lists twice.
    if (std::find(renderers.begin(), renderers.end(), &r) == renderers.end()) {
        renderers.push_back(&r);
    }
}
void RenderWorld::Remove(Renderer& r) {
    std::erase(renderers, &r);
}
void RenderWorld::Add(Camera& c) {
    if (std::find(cameras.begin(), cameras.end(), &c) == cameras.end()) {
        cameras.push_back(&c);
        camerasChanged = true;
    }
}
void RenderWorld::Remove(Camera& c) {
    // The erase stands first so that it runs even when the flag is already set, and a change still
    // waiting to be noticed is kept.
    camerasChanged = std::erase(cameras, &c) > 0 || camerasChanged;
}

Camera* RenderWorld::MainCamera() const {
    for (Camera* c : cameras) {
        if (c->GetObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

void RenderWorld::UpdateVisibility() {
    for (Camera* c : cameras) {
        c->UpdateAutomaticProjection();
    }
    // Taken only after every camera's projection is up to date, because the views are copies.
    TakeCameraViews();
    // A left-view handler may deactivate objects (and so unregister renderers): walk a snapshot.
    visibilityPass.assign(renderers.begin(), renderers.end());
    // Nobody sees the pictures: only the renderers whose leaving the view something acts on matter.
    bool nothingSeen = backend->NothingSeen();
    for (const Ref<Renderer>& ref : visibilityPass) {
        Renderer* r = ref.Get();
        // State is checked here, not when the snapshot was made, because an earlier handler in
        // this pass may have switched the renderer off. A skipped renderer keeps its previous flag
        // and bounds.
        if (!r || !r->IsActiveAndEnabled() || (nothingSeen && !r->LeavingWatched())) {
            continue;
        }
        if (camerasChanged) {
            // This raises cameraViewSets, so renderers tested earlier in the pass carry an older
            // number and Count tests them afresh.
            TakeCameraViews(); // a handler turned a camera on or off
        }
        r->passBounds = r->WorldBounds();
        int layer = r->GetObject().Layer();
        uint32_t layerBit = 1u << layer;
        bool seen = false;
        r->seenByViews = 0;
        // Zero never matches a set that was taken, as the counter is raised before the first test.
        r->seenWithViews = 0;
        if (layer >= 0 && layer < 32 && cameraViews.size() <= kKeptViews) {
            // Every view, and what each saw is kept: the count for each camera's picture asks again.
            for (size_t i = 0; i < cameraViews.size(); ++i) {
                const CameraView& view = cameraViews[i];
                if ((view.cullingMask & layerBit) != 0 && Camera::Sees(view.viewProjection, r->passBounds)) {
                    // Seen by views 0 and 2, the mask is 1 + 4 = 5; Count later shifts it right by
                    // the view's index and reads the lowest bit.
                    r->seenByViews |= uint64_t(1) << i;
                }
            }
            r->seenWithViews = cameraViewSets;
            seen = r->seenByViews != 0;
        } else {
            // With more views than the mask has bits, stopping at the first hit is enough, since
            // nothing is kept for Count.
            seen = std::any_of(cameraViews.begin(), cameraViews.end(), [&](const CameraView& view) {
                return (view.cullingMask & layerBit) != 0 && Camera::Sees(view.viewProjection, r->passBounds);
            });
        }
        // Only the change from seen to unseen counts. The flag is stored before the handlers run,
        // so IsVisible already answers false inside them.
        bool left = r->visible && !seen;
        r->visible = seen;
        if (!left) {
            continue;
        }
        SceneObject& object = r->GetObject();
        // Going by index and reading the size each round stays valid when a handler adds a
        // component, where a held iterator might not.
        for (size_t i = 0; i < object.Components().size(); ++i) {
            Component& c = *object.Components()[i];
            if (c.IsActiveAndEnabled()) {
                ComponentEvents::LeftView(c);
            }
        }
    }
}

void RenderWorld::TakeCameraViews() {
    cameraViews.clear();
    // View i must belong to cameras[i]: KeptViewOf finds a camera's view by that shared position.
    for (const Camera* c : cameras) {
        cameraViews.push_back({c->ViewProjection(), c->cullingMask});
    }
    camerasChanged = false;
    ++cameraViewSets;
}

int RenderWorld::KeptViewOf(const Camera& camera, const Matrix& viewProjection) const {
    // Once a camera has come or gone, positions in the two lists may no longer match.
    if (camerasChanged) {
        return -1;
    }
    for (size_t i = 0; i < cameras.size() && i < cameraViews.size(); ++i) {
        if (cameras[i] == &camera) {
            const CameraView& view = cameraViews[i];
            bool same = view.cullingMask == camera.cullingMask && view.viewProjection == viewProjection;
            return same ? int(i) : -1;
        }
    }
    return -1;
}

void RenderWorld::Gather(Camera& camera, CameraDraw& out) {
    // Needed again because DrawCameraNow gets here without a visibility pass; the projection is
    // read just below.
    camera.UpdateAutomaticProjection();
    out.view = camera.ViewMatrix();
    out.projection = camera.PictureProjection();
    out.position = camera.ViewPosition();
    out.clearMode = camera.clearMode;
    out.clearColour = camera.clearColour;
    out.gradientBottom = camera.gradientBottom;
    out.useGradient = camera.useGradient;
    out.target = camera.GetTarget();
    // Clearing keeps the capacity, so the lists' storage serves every camera and frame.
    out.opaque.clear();
    out.transparent.clear();
    out.particles.clear();
    out.overlay = out.target ? &camera.Overlay().quads : nullptr;
    if (backend->WantsDrawLists()) {
        GatherLists(camera, out);
    } else if (!backend->NothingSeen()) {
        Count(camera, out);
    } else {
        out.meshCount = out.particleQuadCount = 0;
    }
}

void RenderWorld::GatherLists(Camera& camera, CameraDraw& out) {
    for (Renderer* r : renderers) {
        if (!r->IsActiveAndEnabled() || !camera.SeesLayer(r->GetObject().Layer())) {
            continue;
        }
        if (r->GetKind() == Renderer::Kind::Particles) {
            auto* particles = static_cast<ParticleSystem*>(r);
            if (camera.Sees(particles->WorldBounds())) {
                particles->AppendQuads(out.view, out.particles);
            }
            continue;
        }
        // Holds only while Kind has two values; a third needs its own branch before this cast.
        auto* meshRenderer = static_cast<MeshRenderer*>(r);
        if (!meshRenderer->GetMesh() || !meshRenderer->SharedMaterial() ||
            !camera.Sees(meshRenderer->WorldBounds())) {
            continue;
        }
        Matrix model = meshRenderer->GetTransform().LocalToWorld();
        Vector centre = model.MultiplyPoint(meshRenderer->GetMesh()->LocalBounds().Centre());
        // Points ahead of the camera have negative z in view space, so a centre at z = -12 gets
        // depth 12.
        float viewDepth = -out.view.MultiplyPoint(centre).z;
        MeshDraw item{meshRenderer->GetMesh(), meshRenderer->SharedMaterial(), model, viewDepth,
                      meshRenderer->tint};
        (meshRenderer->SharedMaterial()->GetColour().a < 1 ? out.transparent : out.opaque)
            .push_back(std::move(item));
    }
    // Farther meshes go first so nearer ones blend over them. Only centres are compared, and equal
    // depths have no guaranteed order.
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
    out.meshCount = int(out.opaque.size() + out.transparent.size());
    // Six vertices make a quad: 1800 vertices count as 300.
    out.particleQuadCount = int(out.particles.size() / 6);
}

void RenderWorld::Count(Camera& camera, CameraDraw& out) {
    // Against the bounds of this frame's visibility pass: nothing moves between the two.
    Matrix viewProjection = camera.ViewProjection();
    out.meshCount = 0;
    out.particleQuadCount = 0;
    // What the visibility pass found for this camera, where it tested the same view and layer.
    int kept = KeptViewOf(camera, viewProjection);
    for (Renderer* r : renderers) {
        if (!r->IsActiveAndEnabled()) {
            continue;
        }
        bool seen =
            kept >= 0 && r->seenWithViews == cameraViewSets
                ? ((r->seenByViews >> kept) & 1) != 0
                : camera.SeesLayer(r->GetObject().Layer()) && Camera::Sees(viewProjection, r->passBounds);
        if (!seen) {
            continue;
        }
        if (r->GetKind() == Renderer::Kind::Particles) {
            out.particleQuadCount += int(static_cast<ParticleSystem*>(r)->Particles().size());
        } else if (auto* mesh = static_cast<MeshRenderer*>(r); mesh->GetMesh() && mesh->SharedMaterial()) {
            ++out.meshCount;
        }
    }
}

void RenderWorld::DrawOverlay(Engine& engine) {
    static const std::vector<OverlayQuad> kNone;
    const OverlayDrawList* overlay = backend->NothingSeen() ? nullptr : engine.GetSystem<OverlayDrawList>();
    backend->DrawOverlay(overlay ? overlay->quads : kNone);
}

void RenderWorld::Render(Engine& engine) {
    if (const Screen* screen = engine.GetSystem<Screen>()) {
        screenWidth = screen->Width();
        screenHeight = screen->Height();
    }
    // Precedes the DriverAllocations scope, so whatever the handlers allocate falls outside it.
    UpdateVisibility();
    DriverAllocations driver; // what GL allocates below the backend is not the game's
    backend->BeginFrame(screenWidth, screenHeight, lighting);
    // Sorting a copy leaves the registration order alone, which MainCamera and the kept views rely
    // on.
    drawOrder.assign(cameras.begin(), cameras.end());
    // Insertion sort: stable like std::stable_sort, but without its temporary buffer every frame.
    for (size_t i = 1; i < drawOrder.size(); ++i) {
        // The strict comparison keeps ties in order: depths A1, B0, C0 become B, A, C and then B,
        // C, A.
        for (size_t j = i; j > 0 && drawOrder[j]->depth < drawOrder[j - 1]->depth; --j) {
            std::swap(drawOrder[j], drawOrder[j - 1]);
        }
    }
    for (Camera* camera : drawOrder) {
        Gather(*camera, draw);
        backend->DrawCamera(draw);
    }
    backend->FinishScene();
    DrawOverlay(engine);
}

// Runs no visibility pass, so it sends no left-view events, and it overwrites the shared draw.
void RenderWorld::DrawCameraNow(Camera& camera) {
    camera.GetEngine().PrepareCamera(camera);
    DriverAllocations driver;
    Gather(camera, draw);
    backend->DrawCamera(draw);
    if (!draw.target) {
        backend->FinishScene();
        DrawOverlay(camera.GetEngine());
    }
}

bool RenderWorld::ReadPixels(const RenderTarget& target, Rectangle rect, std::vector<uint8_t>& rgb) {
    return backend->ReadPixels(&target, rect, rgb);
}

bool RenderWorld::ReadScreen(Rectangle rect, std::vector<uint8_t>& rgb) {
    return backend->ReadPixels(nullptr, rect, rgb);
}

} // namespace zintor
