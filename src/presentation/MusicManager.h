#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <memory>
#include <string>

namespace zintor {

class AudioClip;
class AudioSource;

/// The process-wide music player: one source that ignores the listener volume, the menu or game track
/// picked as those scenes load, and a pitch that follows setPitch: at every physics step, and every
/// frame while the game stands still (the end of a run, the pause), so that the music falls to
/// silence once no physics step runs.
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
    void OnFrame() override;

private:
    /// Moves the pitch towards setPitch by the easing rate over this frame's real time.
    void EasePitch();
};

} // namespace zintor
