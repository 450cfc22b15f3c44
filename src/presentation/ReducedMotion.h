#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class ParticleSystem;

/// Follows the reduced-motion setting where the camera shake and the glow do not ask it themselves: the
/// speed streaks are off while it is on (from the frame the scene comes in), and back when it goes off.
class ReducedMotion : public Component {
public:
    Ref<ParticleSystem> streaks;

protected:
    void OnEnable() override { Follow(); }
    void OnFrame() override { Follow(); }

private:
    void Follow();
};

} // namespace zintor
