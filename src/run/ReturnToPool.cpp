/*
 * Deactivates the root object, not just the part that left view.
 */
#include "run/ReturnToPool.h"

#include "platform/core/SceneObject.h"

namespace zintor {

void ReturnToPool::OnLeftView() {
    GetTransform().Root().GetObject().SetActive(false);
}

} // namespace zintor
