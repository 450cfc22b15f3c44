#include "screens/StartupManager.h"

#include "run/GameNames.h"
#include "screens/SceneTransition.h"
#include "settings/LocalizationManager.h"
#include "settings/SettingsManager.h"

namespace zintor {

void StartupManager::OnFirstFrame() {
    LoadLanguage();
    if (SceneTransition::instance) {
        SceneTransition::instance->LoadScene(sceneToLoad);
    }
}

void StartupManager::LoadLanguage() {
    LocalizationManager* texts = LocalizationManager::instance.Get();
    const SettingsManager* settings = SettingsManager::instance.Get();
    if (!texts) {
        return;
    }
    std::string language = settings ? settings->languageSet : GameNames::kEnglishFile;
    // The table's load runs to its end inside the call; the manager owns the sequence, since this
    // scene goes as soon as the next one activates.
    texts->StartSequence(texts->LoadLocalizedText(language));
    if (!texts->GetIsReady() && language != GameNames::kEnglishFile) {
        // A broken language file at the very first start would leave no text at all: English instead.
        texts->StartSequence(texts->LoadLocalizedText(GameNames::kEnglishFile));
    }
}

} // namespace zintor
