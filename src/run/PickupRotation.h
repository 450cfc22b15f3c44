#pragma once

#include "platform/core/Component.h"

namespace zintor {

/// Spins a pickup about all three axes.
class PickupRotation : public Component {
public:
    /// Degrees per physics step.
    float rotationSpeed = 0;

protected:
    void OnPhysicsStep() override;
};

} // namespace zintor
