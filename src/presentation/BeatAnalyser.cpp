#include "presentation/BeatAnalyser.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/RenderWorld.h"
#include "presentation/MusicManager.h"

#include <algorithm>
#include <cmath>

namespace zintor {

namespace {
// Seconds for the running average to follow the music, and for a pulse to fade.
constexpr float kAverageTime = 1.5f;
constexpr float kDecayTime = 0.18f;
} // namespace

bool BeatAnalyser::MusicAudible() const {
    const MusicManager* music = MusicManager::instance.Get();
    return music && music->audioSrc && music->audioSrc->Volume() > 0 && music->audioSrc->IsPlaying();
}

void BeatAnalyser::SetBloom(float strength) {
    if (RenderWorld* world = GetEngine().GetSystem<RenderWorld>()) {
        world->lighting.bloomStrength = strength;
    }
}

void BeatAnalyser::OnFrame() {
    const AudioMixer* mixer = GetEngine().GetSystem<AudioMixer>();
    float dt = GetTime().RealFrameTime();
    peak = 0;
    if (mixer) {
        const auto& spectrum = mixer->Spectrum();
        peak = *std::max_element(spectrum.begin() + 1, spectrum.begin() + 255);
    }
    average += (peak - average) * Clamp01(dt / kAverageTime);
    float rise = average > 1e-6f ? Clamp01((peak - average) / average) : 0;
    float decayed = pulse * std::exp(-dt / kDecayTime);
    pulse = MusicAudible() ? std::max(decayed, rise) : decayed;
    SetBloom(baseBloom * (1 + pulseStrength * pulse));
}

void BeatAnalyser::OnDisable() {
    SetBloom(baseBloom);
}

} // namespace zintor
