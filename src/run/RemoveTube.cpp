#include "run/RemoveTube.h"

#include "platform/core/SceneObject.h"
#include "run/GameManager.h"
#include "run/PathMovement.h"

namespace zintor {

void RemoveTube::OnLeftView() {
    // While a run is over the end view flies the camera down to the ball and the pieces behind it leave
    // the view; retiring them would take away the segment that a continue puts the ball back on.
    if (GameManager::instance && GameManager::instance->GameEnded()) {
        return;
    }
    if (pathMovement && !pathMovement->canMove) {
        GetTransform().Root().GetObject().SetActive(false);
    }
}

} // namespace zintor
