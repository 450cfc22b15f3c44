/*
 * Plays an effect's clip on the object's audio source, then reports it on the engine's event bus.
 */
#include "presentation/SFXManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "rules/GameEvents.h"

namespace zintor {

void SFXManager::OnFirstFrame() {
    instance = this;
    audioSrc = GetObject().GetComponent<AudioSource>();
}

void SFXManager::PlaySound(SoundEffect effect) {
    int clip = static_cast<int>(effect);
    // The effect's enum value is its index into audioClips. An effect turned away here is not
    // reported either.
    if (!audioSrc || clip < 0 || clip >= static_cast<int>(audioClips.size())) {
        return;
    }
    audioSrc->SetClip(audioClips[clip]);
    audioSrc->Play();
    Report(GetEngine(), GameEvents::EffectPlayed{effect});
}

} // namespace zintor
