#include "run/SlideCentreMarker.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "run/PathMovement.h"

namespace zintor {

namespace {
/// Weaker than this reads as nothing: the renderer is off.
constexpr float kFaintest = 0.01f;
} // namespace

PathMovement* SlideCentreMarker::SlidingSegment() const {
    PathMovement* sliding = nullptr;
    GetEngine().ForEachActive<PathMovement>([&](PathMovement& segment) {
        if (segment.canMove && segment.canPlace && segment.prevTrack && segment.tubeObj) {
            sliding = &segment;
        }
    });
    return sliding;
}

bool SlideCentreMarker::Showing() const {
    return renderer && renderer->IsActiveAndEnabled();
}

void SlideCentreMarker::OnFrame() {
    if (!renderer) {
        return;
    }
    const PathMovement* segment = strength >= kFaintest ? SlidingSegment() : nullptr;
    const SegmentKindRow* kind =
        segment ? SegmentKinds::RowOfTag(segment->kinds, segment->GetObject().Tag()) : nullptr;
    const std::shared_ptr<const Mesh>* mesh = kind ? &meshes[static_cast<size_t>(kind->shape)] : nullptr;
    if (!mesh || !*mesh) {
        renderer->SetEnabled(false);
        return;
    }
    renderer->SetMesh(*mesh);
    Follow(*segment);
    if (std::shared_ptr<Material> own = renderer->GetMaterial()) {
        own->SetColour({colour.r, colour.g, colour.b, colour.a * strength});
        own->glow = strength;
    }
    renderer->SetEnabled(true);
}

void SlideCentreMarker::Follow(const PathMovement& segment) {
    // The slide is centred on the segment's root, where the tube's entry lies when stopped dead centre;
    // the tube's own scale (the tier's width) stretches the marker as it does the tube.
    const Transform& root = segment.GetTransform();
    Transform& marker = renderer->GetTransform();
    marker.SetPosition(root.Position());
    marker.SetRotation(root.Rotation());
    marker.SetLocalScale(segment.tubeObj->GetTransform().LocalScale());
}

} // namespace zintor
