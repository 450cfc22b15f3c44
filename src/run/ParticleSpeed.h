#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class ParticleSystem;

/// Sets how fast the speed streaks rush past.
class ParticleSpeed : public Component {
public:
    Ref<ParticleSystem> particles;

    /// Sets the streaks' simulation speed; does nothing before the first frame or without a particle system.
    void UpdateSpeed(float speed);

protected:
    void OnFirstFrame() override;
};

} // namespace zintor
