#include "screens/SceneTransition.h"

#include "platform/core/Engine.h"
#include "platform/ui/AnimationController.h"
#include "presentation/MusicManager.h"
#include "rules/GameEvents.h"
#include "rules/GameNames.h"

namespace zintor {

void SceneTransition::OnCreate() {
    if (!instance) {
        GetObject().MarkSurvivesSceneLoads();
        instance = this;
        GetEngine().OnSceneLoaded(this, &SceneTransition::OnLevelFinishedLoading);
    } else {
        GetEngine().Destroy(&GetObject());
    }
    anim = GetObject().GetComponent<AnimationController>();
}

bool SceneTransition::LoadScene(const std::string& sceneName) {
    // Checked before anything shows: an unknown name must not leave the cover up and the music off.
    if (!GetEngine().HasScene(sceneName)) {
        GetEngine().GetLog().Warning("there is no scene \"" + sceneName + "\" to load; staying in \"" +
                                     currentScene + "\"");
        return false;
    }
    StartSequence(ShowTransition());
    StartSequence(Load(sceneName));
    return true;
}

void SceneTransition::ReloadScene() {
    LoadScene(GetEngine().ActiveSceneName());
}

void SceneTransition::ReturnToMenu() {
    if (isReturning || currentScene == GameNames::kMainMenuScene) {
        return;
    }
    StopAllSequences();
    isReturning = LoadScene(GameNames::kMainMenuScene);
}

void SceneTransition::ActivateScene() {
    if (async) {
        async->allowActivation = true;
    }
}

void SceneTransition::OnLevelFinishedLoading(const std::string& sceneName) {
    currentScene = sceneName;
    // A scene left from a pause left the clock standing, so that nothing of it played on behind the
    // cover; every scene starts at normal speed.
    GetEngine().GetTime().SetScale(1);
    Report(GetEngine(), GameEvents::SceneLoaded{sceneName});
    HideTransition();
}

void SceneTransition::HideTransition() {
    if (MusicManager::instance) {
        MusicManager::instance->MusicControl(true);
    }
    if (anim) {
        anim->SetTrigger(GameNames::kHideTransition);
    }
}

Sequence SceneTransition::ShowTransition() {
    float length = 0;
    if (anim) {
        anim->SetTrigger(GameNames::kShowTransition);
    }
    if (MusicManager::instance) {
        MusicManager::instance->MusicControl(false);
    }
    if (anim) {
        length = anim->CurrentStateLength();
    }
    co_await WaitRealSeconds(length);
    ActivateScene();
}

Sequence SceneTransition::Load(std::string sceneName) {
    async = GetEngine().LoadSceneInBackground(sceneName);
    // The named local keeps the load alive while the condition looks at it through a plain pointer.
    std::shared_ptr<SceneLoad> load = async;
    SceneLoad* pending = load.get();
    co_await WaitUntil([pending] { return pending->IsDone(); });
    isReturning = false;
}

} // namespace zintor
