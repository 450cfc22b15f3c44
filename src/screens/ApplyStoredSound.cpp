/*
 * Switches music only when stored as off, since the scene load has already started it; the
 * listener volume is set either way.
 */
#include "screens/ApplyStoredSound.h"

#include "screens/SettingsChoices.h"
#include "settings/SettingsManager.h"

namespace zintor {

void ApplyStoredSound::OnFirstFrame() {
    const SettingsManager* settings = SettingsManager::instance.Get();
    if (!settings) {
        return;
    }
    if (!settings->musicEnabled) {
        SettingsChoices::SetMusic(GetEngine(), false);
    }
    SettingsChoices::SetSound(GetEngine(), settings->soundEnabled);
}

} // namespace zintor
