/*
 * Polls the run controller's flag each frame and switches its object off, never back on.
 */
#include "run/ClearPath.h"

#include "platform/core/SceneObject.h"
#include "run/GameManager.h"

namespace zintor {

void ClearPath::OnFrame() {
    if (GameManager::instance && GameManager::instance->clearPath) {
        GetObject().SetActive(false);
    }
}

} // namespace zintor
