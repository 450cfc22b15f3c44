#include "screens/SceneTransition.h"

#include "platform/core/Engine.h"
#include "platform/ui/AnimationController.h"
#include "presentation/MusicManager.h"
#include "run/GameNames.h"
#include "run/RunTrace.h"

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

void SceneTransition::LoadScene(const std::string& sceneName) {
    StartSequence(ShowTransition());
    StartSequence(Load(sceneName));
}

void SceneTransition::ReloadScene() {
    LoadScene(GetEngine().ActiveSceneName());
}

void SceneTransition::ReturnToMenu() {
    if (isReturning || currentScene == GameNames::kMainMenuScene) {
        return;
    }
    StopAllSequences();
    LoadScene(GameNames::kMainMenuScene);
    isReturning = true;
}

void SceneTransition::ActivateScene() {
    if (async) {
        async->allowActivation = true;
    }
}

void SceneTransition::OnLevelFinishedLoading(const std::string& sceneName) {
    currentScene = sceneName;
    Trace(GetEngine(), "sceneLoaded", [&] { return nlohmann::json({{"name", sceneName}}); });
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
    // An unknown name is a fault of the caller: the engine names it in its error, and nothing changes.
    try {
        async = GetEngine().LoadSceneInBackground(sceneName);
    } catch (const SceneError& error) {
        GetEngine().GetLog().Warning(error.what());
        co_return;
    }
    // The named local keeps the load alive while the condition looks at it through a plain pointer.
    std::shared_ptr<SceneLoad> load = async;
    SceneLoad* pending = load.get();
    co_await WaitUntil([pending] { return pending->IsDone(); });
    isReturning = false;
}

} // namespace zintor
