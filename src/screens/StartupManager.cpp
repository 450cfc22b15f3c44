#include "screens/StartupManager.h"

#include "screens/SceneTransition.h"

namespace zintor {

void StartupManager::OnFirstFrame() {
    if (SceneTransition::instance) {
        SceneTransition::instance->LoadScene(sceneToLoad);
    }
}

} // namespace zintor
