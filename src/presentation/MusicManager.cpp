/*
 * Switches between the menu and game tracks as scenes load, and eases the source's pitch towards
 * setPitch. OnCreate looks up the source and registers the scene callback; without a source, scene
 * loads, MusicControl and the easing change nothing. Physics steps drive the easing while time
 * runs, and OnFrame takes over at a time scale of 0.
 */
#include "presentation/MusicManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"

namespace zintor {

void MusicManager::OnCreate() {
    if (!instance) {
        instance = this;
    } else {
        GetEngine().Destroy(&GetObject());
    }
    GetObject().MarkSurvivesSceneLoads();
    audioSrc = GetObject().GetComponent<AudioSource>();
    if (audioSrc) {
        audioSrc->SetIgnoreListenerVolume(true);
    }
    GetEngine().OnSceneLoaded(this, &MusicManager::OnSceneWasLoaded);
}

void MusicManager::OnSceneWasLoaded(const std::string& sceneName) {
    if (!audioSrc) {
        return;
    }
    if (sceneName == GameNames::kMainMenuScene) {
        // Only the target is reset: a source left at pitch 0 climbs back over 0.25 s of real time,
        // at 4 per second. The game scene keeps the target it finds.
        setPitch = 1;
        audioSrc->SetClip(menuMusic);
        audioSrc->Play();
    } else if (sceneName == GameNames::kGameScene) {
        audioSrc->SetClip(gameMusic);
        audioSrc->Play();
    }
}

void MusicManager::MusicControl(bool playMusic) {
    if (!audioSrc) {
        return;
    }
    if (playMusic) {
        audioSrc->SetVolume(maxVolume);
        audioSrc->Play();
    } else {
        audioSrc->SetVolume(0);
        audioSrc->Pause();
    }
}

void MusicManager::OnPhysicsStep() {
    EasePitch();
}

void MusicManager::OnFrame() {
    // No physics step runs while the time scale is 0: at a game over the pitch would stop just above
    // 0 and the loop drone on under the end panel.
    if (GetTime().Scale() <= 0) {
        EasePitch();
    }
}

void MusicManager::EasePitch() {
    if (audioSrc) {
        audioSrc->SetPitch(
            MoveTowards(audioSrc->Pitch(), setPitch, GameRules::kEasingRate * GetTime().RealFrameTime()));
    }
}

} // namespace zintor
