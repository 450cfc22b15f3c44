/*
 * Displaces the camera's view by an amount worked out afresh from the time elapsed, so no error
 * builds up from frame to frame. Starting a shake stores its strength and restarts the clock; each
 * frame then advances the clock and rewrites the offset.
 */
#include "presentation/CameraShake.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "settings/SettingsManager.h"

#include <cmath>

namespace zintor {

CameraShake* CameraShake::OnMainCamera(Engine& engine) {
    RenderWorld* world = engine.GetSystem<RenderWorld>();
    Camera* main = world ? world->MainCamera() : nullptr;
    return main ? main->GetObject().GetComponent<CameraShake>() : nullptr;
}

void CameraShake::ShakeMainCamera(Engine& engine, float strength) {
    if (CameraShake* shake = OnMainCamera(engine)) {
        shake->Shake(strength);
    }
}

Vector2 CameraShake::OffsetAt(float t) const {
    // With seconds at zero or below, every t returns here, so the division below never sees zero.
    if (t < 0 || t >= seconds) {
        return {0, 0};
    }
    float left = 1 - t / seconds;
    // Hides the member strength, which Apply multiplies in. Halfway through, left is 0.5 and 0.18
    // falls to 0.045.
    float strength = amplitude * left * left;
    // Sideways leads; a smaller, faster vertical swing keeps it from reading as a slide.
    float phase = kTwoPi * frequency * t;
    // Cosine starts at 1, sine at 0: the first displacement is purely sideways.
    return {strength * std::cos(phase), 0.6f * strength * std::sin(1.37f * phase)};
}

void CameraShake::Shake(float s) {
    if (SettingsManager::MotionReduced()) {
        return; // asked for reduced motion: the view holds still
    }
    strength = Clamp01(s);
    clock.Start();
    Apply();
}

void CameraShake::OnFrame() {
    if (clock.Advance(GetTime().RealFrameTime(), seconds)) {
        Apply();
    }
}

void CameraShake::OnDisable() {
    clock.Stop();
    Apply();
}

void CameraShake::Apply() {
    Camera* camera = GetObject().GetComponent<Camera>();
    if (!camera) {
        return;
    }
    Vector2 offset = OffsetAt(clock.Elapsed()) * strength;
    const Transform& t = GetTransform();
    // Assigned, not added, along the camera's current axes, so the shake follows its roll.
    camera->viewOffset = t.Right() * offset.x + t.Up() * offset.y;
}

} // namespace zintor
