#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "rules/SegmentKinds.h"

#include <array>
#include <memory>

namespace zintor {

class Mesh;
class MeshRenderer;
class PathMovement;

/// Shows where to stop the sliding tube: a dashed line of light along the middle of its slide, where the
/// tube lies when it is stopped dead centre, drawn in the shape of that tube. It follows whichever
/// segment slides and waits for a tap, and is hidden while none does. How strongly it shows (0 hidden,
/// 1 full) is set from outside; it draws no random numbers, so a seeded run plays the same with it.
class SlideCentreMarker : public Component {
public:
    /// Drawn with this renderer (on this object or another), and one mesh per tube shape, in the tube's
    /// own units so that the marker takes the tube's scale, narrowed with the tier.
    Ref<MeshRenderer> renderer;
    std::array<std::shared_ptr<const Mesh>, kTubeShapeCount> meshes;
    /// The marker's colour at full strength (its alpha the opacity).
    Colour colour{1, 0.95f, 0.6f, 0.85f};
    /// 0..1.
    float strength = 1;

    /// The segment that a tap would stop now, or nullptr.
    PathMovement* SlidingSegment() const;
    /// The marker is drawn this frame (over a sliding segment, at some strength).
    bool Showing() const;

protected:
    void OnFrame() override;

private:
    void Follow(const PathMovement& segment);
};

} // namespace zintor
