/*
 * Changes a camera's projection gradually, as a sequence that writes one mix of two matrices per
 * frame. BlendTo replaces any sequence running on this component, and Run carries the source and
 * target by value across its waits, so neither can change under it.
 */
#include "platform/render/ProjectionBlend.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

#include <algorithm>

namespace zintor {

namespace {
// Frame lengths are summed in floating point; a microsecond of slack keeps 30 frames of 1/60 s from
// falling short of 0.5 s.
constexpr double kTimeTolerance = 1e-6;
} // namespace

// An entry going from 2 to 4 is 2.5 at t = 0.25.
Matrix ProjectionBlend::Lerp(const Matrix& a, const Matrix& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Matrix r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = a.m[i] + (b.m[i] - a.m[i]) * t;
    }
    return r;
}

void ProjectionBlend::BlendTo(const Matrix& target, float duration) {
    Camera* camera = GetObject().GetComponent<Camera>();
    if (!camera || !GetObject().ActiveInHierarchy()) {
        GetEngine().GetLog().Warning("ProjectionBlend on \"" + GetObject().Name() +
                                     "\": no camera on an active object; blend refused");
        return;
    }
    StopAllSequences();
    StartSequence(Run(camera, camera->GetProjection(), target, duration));
}

Sequence ProjectionBlend::Run(Ref<Camera> camera, Matrix source, Matrix target, float duration) {
    double start = GetTime().TimeSinceStart();
    for (;;) {
        double elapsed = GetTime().TimeSinceStart() - start;
        // Tested before the division below, so a duration of 0 never divides.
        if (elapsed + kTimeTolerance >= duration) {
            break;
        }
        // The camera may be gone after a wait.
        if (!camera) {
            co_return;
        }
        camera->SetProjection(Lerp(source, target, float(elapsed / duration)));
        co_await WaitFrame();
    }
    if (camera) {
        camera->SetProjection(target);
    }
}

} // namespace zintor
