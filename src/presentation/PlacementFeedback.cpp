/*
 * Turns a judged stop into a tint flash, sparks and rumble. Answer picks the effects; a miss
 * starts a clock that OnFrame advances, and ApplyFlash turns its elapsed time into the tube's
 * tint. Sparks come through takeSparks, and rumble goes to the engine's haptics service if there
 * is one.
 */
#include "presentation/PlacementFeedback.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Haptics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/CameraShake.h"
#include "settings/SettingsManager.h"

namespace zintor {

namespace {
/// Sparks are the track's glow, a little whiter so they read against it.
constexpr float kSparkWhiten = 0.3f;
} // namespace

void PlacementFeedback::Answer(GameEvents::Judgement result, Vector joint) {
    using GameEvents::Judgement;
    if (result == Judgement::Miss) {
        Flash();
        CameraShake::ShakeMainCamera(GetEngine());
        Pulse(missPulseStrength, missPulseSeconds);
        return;
    }
    ThrowSparks(joint, result == Judgement::Perfect);
    if (result == Judgement::Perfect) {
        Pulse(perfectPulseStrength, perfectPulseSeconds);
    }
}

Colour PlacementFeedback::FlashTintAt(float t) const {
    // Times outside a flash give plain white; a flashSeconds of 0 also returns here, before the
    // division below.
    if (t < 0 || t >= flashSeconds) {
        return Colour::White();
    }
    float u = t / flashSeconds;
    // Half way through, u * u is 0.25, so the tint has gone only a quarter of the way to white.
    return Lerp(flashTint, Colour::White(), u * u); // holds dark a moment, then lights up quickly
}

void PlacementFeedback::Flash() {
    flash.Start();
    ApplyFlash();
}

void PlacementFeedback::OnFrame() {
    if (flash.Advance(GetTime().RealFrameTime(), flashSeconds)) {
        ApplyFlash();
    }
}

void PlacementFeedback::OnDisable() {
    // A copy back in the pool comes out again unflashed.
    flash.Stop();
    ApplyFlash();
}

void PlacementFeedback::ApplyFlash() {
    if (tubeRender) {
        tubeRender->tint = FlashTintAt(flash.Elapsed());
    }
}

void PlacementFeedback::ThrowSparks(Vector joint, bool perfect) {
    SceneObject* sparks = takeSparks ? takeSparks() : nullptr;
    ParticleSystem* particles = sparks ? sparks->GetComponent<ParticleSystem>() : nullptr;
    if (!particles) {
        return;
    }
    Colour track = Colour::White();
    // The colour in the settings comes first; the tube's own emission colour serves only without a
    // settings manager, and white when neither is there.
    if (SettingsManager::instance) {
        track = SettingsManager::instance->pathColour;
    } else if (tubeRender && tubeRender->SharedMaterial()) {
        track = tubeRender->SharedMaterial()->GetColour(Material::kEmissionColour);
    }
    Colour colour = Lerp(track, Colour::White(), kSparkWhiten);
    // Colour and count must be set before the activation below, which starts the burst. Alpha is
    // forced to 1 whatever the track colour carries.
    particles->settings.colour = {colour.r, colour.g, colour.b, 1};
    particles->settings.burstCount = perfect ? perfectSparks : goodSparks;
    sparks->GetTransform().SetPosition(joint);
    sparks->SetActive(true); // its activation plays the burst
}

void PlacementFeedback::Pulse(float strength, float seconds) {
    // Without a settings manager the pulse still goes ahead.
    if (SettingsManager::instance && !SettingsManager::instance->vibrationEnabled) {
        return;
    }
    if (Haptics* haptics = GetEngine().GetService<Haptics>()) {
        haptics->Pulse(strength, seconds);
    }
}

} // namespace zintor
