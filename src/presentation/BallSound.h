#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class AudioSource;
class RigidBody;

/// The ball's rolling sound: louder and higher as the ball rolls faster, silent when it stops.
class BallSound : public Component {
public:
    Ref<RigidBody> rb;
    Ref<AudioSource> audioSrc;
    float nominalSpeed = 2;
    float speed = 0;
    float rollVolume = 0.5f;

protected:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
};

} // namespace zintor
