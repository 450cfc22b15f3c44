#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <memory>
#include <string>

namespace zintor {

class AnimationController;
class SceneLoad;

/// The scene loader: every change of scene shows the transition, loads the scene in the background with
/// its activation held back, releases it once the show animation has had its time, and hides the
/// transition when the new scene has loaded. Music stops while the transition shows.
class SceneTransition : public Component {
public:
    static inline Ref<SceneTransition> instance;

    /// false, with a warning and nothing else done, for a scene the game does not have.
    bool LoadScene(const std::string& sceneName);
    void ReloadScene();
    void ReturnToMenu();
    void ActivateScene();
    const std::string& CurrentSceneName() const { return currentScene; }

private:
    void OnCreate() override;
    void OnLevelFinishedLoading(const std::string& sceneName);
    void HideTransition();
    Sequence ShowTransition();
    Sequence Load(std::string sceneName);

    Ref<AnimationController> anim;
    std::string currentScene;
    std::shared_ptr<SceneLoad> async;
    bool isReturning = false;
};

} // namespace zintor
