/*
 * Samples the body's speed in the physics step and turns it into pitch and volume each frame.
 */
#include "presentation/BallSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>

namespace zintor {

void BallSound::OnFirstFrame() {
    rb = GetObject().GetComponent<RigidBody>();
    audioSrc = GetObject().GetComponent<AudioSource>();
    if (audioSrc) {
        audioSrc->SetVolume(rollVolume);
    }
}

void BallSound::OnPhysicsStep() {
    if (rb) {
        speed = rb->Velocity().Length();
    }
}

void BallSound::OnFrame() {
    if (!audioSrc) {
        return;
    }
    // The speed is kept from the latest physics step, so a stopped clock needs its own test. With
    // nominalSpeed 2 and rollVolume 0.5, speed 1 gives pitch 0.8 and volume 0.25.
    if (speed >= 0.1f && GetTime().Scale() > 0) {
        audioSrc->SetPitch(std::clamp(speed / nominalSpeed, 0.8f, 1.2f));
        audioSrc->SetVolume(std::clamp(speed * rollVolume / nominalSpeed, 0.0f, rollVolume));
    } else {
        audioSrc->SetVolume(0);
        audioSrc->SetPitch(0);
    }
}

} // namespace zintor
