#include "run/RemoveTube.h"

#include "platform/core/SceneObject.h"
#include "run/PathMovement.h"

namespace zintor {

void RemoveTube::OnLeftView() {
    if (pathMovement && !pathMovement->canMove) {
        GetTransform().Root().GetObject().SetActive(false);
    }
}

} // namespace zintor
