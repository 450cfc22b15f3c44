#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "rules/SoundEffect.h"

#include <memory>
#include <vector>

namespace zintor {

class AudioClip;
class AudioSource;

/// Plays the game's short effects through one source: a new effect cuts off the last one.
class SFXManager : public Component {
public:
    static inline Ref<SFXManager> instance;

    Ref<AudioSource> audioSrc;
    std::vector<std::shared_ptr<const AudioClip>> audioClips;

    /// Plays the effect's clip from its start; an effect without a clip in the list plays nothing.
    void PlaySound(SoundEffect effect);

protected:
    void OnFirstFrame() override;
};

} // namespace zintor
