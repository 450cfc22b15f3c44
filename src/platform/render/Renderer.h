#pragma once

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"

namespace zintor {

class RenderWorld;

/// Base of everything drawn in the 3D scene (meshes, particle systems). While active and enabled it is
/// known to the scene's RenderWorld, which tests its world bounds against every enabled camera once a
/// frame (phase 8, headless too). When it was seen and is now seen by no camera, every active component
/// on its object gets OnLeftView once. Leaving is an event: activation starts a renderer as not seen,
/// and it only counts as seen again once a camera sees it.
class Renderer : public Component {
public:
    /// What is drawn: the RenderWorld tells renderers apart by this instead of a type test.
    enum class Kind { Mesh, Particles };
    explicit Renderer(Kind kind) : kind(kind) {}
    Kind GetKind() const { return kind; }

    /// Seen by at least one enabled camera in the latest visibility pass. While nobody sees the pictures
    /// (RenderWorld::NothingSeen), only a renderer whose leaving is watched takes part in the pass.
    bool IsVisible() const { return visible; }
    /// Whether a component on its object acts when it leaves the view (Component::WatchesLeavingView).
    bool LeavingWatched() const;
    /// The box the cameras test; empty when nothing is drawn (no mesh, no live particle).
    virtual Bounds WorldBounds() const = 0;

protected:
    /// The scene's RenderWorld while active and enabled, else nullptr.
    RenderWorld* World() const { return world; }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    Kind kind;
    RenderWorld* world = nullptr;
    bool visible = false;
    Bounds passBounds; // WorldBounds() as the latest visibility pass found them
    // Which of that pass's camera views saw it (bit i: view i), and the set of views it was tested
    // against (RenderWorld's count of view sets); 0 when not known.
    uint64_t seenByViews = 0;
    uint64_t seenWithViews = 0;
};

} // namespace zintor
