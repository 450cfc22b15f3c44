/*
 * Compares the streaks' state with the setting on enabling and at each frame, switching them only
 * when the two differ.
 */
#include "presentation/ReducedMotion.h"

#include "platform/render/ParticleSystem.h"
#include "settings/SettingsManager.h"

namespace zintor {

void ReducedMotion::Follow() {
    ParticleSystem* particles = streaks.Get();
    bool wanted = !SettingsManager::MotionReduced();
    if (particles && particles->Enabled() != wanted) {
        particles->SetEnabled(wanted);
    }
}

} // namespace zintor
