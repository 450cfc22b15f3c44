#include "presentation/BeatAnalyser.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "presentation/MusicManager.h"
#include "settings/SettingsManager.h"

#include <algorithm>
#include <cmath>

namespace zintor {

namespace {
// Seconds for the running average to follow the music, for the glow to swell to a beat, and for it to
// fade (a beat at 120 bpm comes every 0.5 s, so it breathes out before the next).
constexpr float kAverageTime = 1.5f;
constexpr float kAttackTime = 0.04f;
constexpr float kDecayTime = 0.16f;
// A peak this far over the average (a share of it) is no beat; this far or more is a full one.
constexpr float kBeatFloor = 0.1f;
constexpr float kFullBeat = 0.6f;
} // namespace

BeatAnalyser* BeatAnalyser::OnMainCamera(Engine& engine) {
    RenderWorld* world = engine.GetSystem<RenderWorld>();
    Camera* main = world ? world->MainCamera() : nullptr;
    return main ? main->GetObject().GetComponent<BeatAnalyser>() : nullptr;
}

bool BeatAnalyser::MusicAudible() const {
    const MusicManager* music = MusicManager::instance.Get();
    return music && music->audioSrc && music->audioSrc->Volume() > 0 && music->audioSrc->IsPlaying();
}

void BeatAnalyser::Apply(float bloom, float emission) {
    if (RenderWorld* world = GetEngine().GetSystem<RenderWorld>()) {
        world->lighting.bloomStrength = bloom;
        world->lighting.emissionGain = emission;
    }
}

void BeatAnalyser::OnFrame() {
    if (SettingsManager::MotionReduced()) {
        // Asked for reduced motion: the glow stands still, with no pulse and no flash.
        envelope = eased = flash = 0;
        Apply(baseBloom, 1);
        return;
    }
    const AudioMixer* mixer = GetEngine().GetSystem<AudioMixer>();
    float dt = GetTime().RealFrameTime();
    if (!mixer) {
        peak = 0;
        peakMixer = nullptr;
    } else if (mixer != peakMixer || mixer->SpectrumVersion() != peakVersion) {
        const auto& spectrum = mixer->Spectrum();
        peak = *std::max_element(spectrum.begin() + 1, spectrum.begin() + 255);
        peakMixer = mixer;
        peakVersion = mixer->SpectrumVersion();
    }
    average += (peak - average) * Clamp01(dt / kAverageTime);
    float over = average > 1e-6f ? (peak - average) / average : 0;
    float beat = MusicAudible() ? Clamp01((over - kBeatFloor) / (kFullBeat - kBeatFloor)) : 0;
    if (beat > envelope) {
        envelope += (beat - envelope) * Clamp01(dt / kAttackTime);
    } else {
        envelope *= std::exp(-dt / kDecayTime);
    }
    eased = envelope * envelope * (3 - 2 * envelope);
    flash = std::max(0.0f, flash - dt / flashTime);
    float flashNow = flash * flash; // bright at once, easing out
    Apply(baseBloom * (1 + pulseStrength * eased + flashStrength * flashNow), 1 + pulseStrength * eased);
}

void BeatAnalyser::OnDisable() {
    flash = 0;
    Apply(baseBloom, 1);
}

} // namespace zintor
