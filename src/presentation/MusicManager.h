#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <memory>
#include <string>

namespace zintor {

class AudioClip;
class AudioSource;

/// The process-wide music player: one source that ignores the listener volume, the menu or game track
/// picked as those scenes load, and a pitch that follows setPitch.
class MusicManager : public Component {
public:
    static inline Ref<MusicManager> instance;

    Ref<AudioSource> audioSrc;
    float maxVolume = 0.8f;
    std::shared_ptr<const AudioClip> menuMusic;
    std::shared_ptr<const AudioClip> gameMusic;
    float setPitch = 1;

    /// true: maxVolume, and the current track starts playing (from its start); false: volume 0, paused.
    void MusicControl(bool playMusic);
    void OnSceneWasLoaded(const std::string& sceneName);

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;
};

} // namespace zintor
