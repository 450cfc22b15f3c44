/*
 * Turns its object by rotationSpeed, unscaled by time, every physics step.
 */
#include "run/PickupRotation.h"

#include "platform/core/Transform.h"

namespace zintor {

void PickupRotation::OnPhysicsStep() {
    GetTransform().Rotate({rotationSpeed, rotationSpeed, rotationSpeed});
}

} // namespace zintor
