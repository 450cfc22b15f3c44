#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <memory>
#include <vector>

namespace zintor {

class AudioClip;
class AudioSource;

/// Plays the game's short effects by number through one source: a new effect cuts off the last one.
class SFXManager : public Component {
public:
    static inline Ref<SFXManager> instance;

    Ref<AudioSource> audioSrc;
    std::vector<std::shared_ptr<const AudioClip>> audioClips;

    /// Plays effect clip from its start; an index outside the list plays nothing.
    void PlaySound(int clip);

protected:
    void OnFirstFrame() override;
};

} // namespace zintor
