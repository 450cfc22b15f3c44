/*
 * Looks up the particle system on its own object once, then passes each requested speed on to it.
 */
#include "run/ParticleSpeed.h"

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"

namespace zintor {

void ParticleSpeed::OnFirstFrame() {
    particles = GetObject().GetComponent<ParticleSystem>();
}

void ParticleSpeed::UpdateSpeed(float speed) {
    if (particles) {
        particles->SetSimulationSpeed(speed);
    }
}

} // namespace zintor
