#pragma once

#include "platform/core/Component.h"
#include "platform/core/Matrix.h"
#include "platform/core/Ref.h"

namespace zintor {

class Camera;

/// Blends the projection of the Camera on the same object towards a target matrix, entry by entry,
/// over a duration of scaled game time (it stands still while the time scale is 0).
class ProjectionBlend : public Component {
public:
    /// Stops a blend under way, captures the projection in force as the source and, each frame from
    /// this call on while less than duration seconds have passed, sets every entry to the linear mix
    /// with factor elapsed / duration (0 in this call). The first frame with elapsed >= duration sets
    /// the target exactly and ends the blend. A duration <= 0 sets the target at once. Refused, with a
    /// warning, without a camera or while the object is inactive.
    void BlendTo(const Matrix& target, float duration);

    /// Entry-wise a + (b - a) * t, t clamped to 0..1.
    static Matrix Lerp(const Matrix& a, const Matrix& b, float t);

private:
    Sequence Run(Ref<Camera> camera, Matrix source, Matrix target, float duration);
};

} // namespace zintor
