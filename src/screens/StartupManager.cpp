#include "screens/StartupManager.h"

#include "rules/GameNames.h"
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
    LanguageTable languages = settings ? settings->languages : LanguageTable(Languages::kShipped);
    std::string fallback = languages.empty() ? GameNames::kEnglishFile : languages.front().file;
    std::string language = settings ? settings->languageSet : fallback;
    // The table's load runs to its end inside the call; the manager owns the sequence, since this
    // scene goes as soon as the next one activates.
    texts->StartSequence(texts->LoadLocalizedText(language));
    if (!texts->GetIsReady() && language != fallback) {
        // A broken language file at the very first start would leave no text at all: the default instead.
        texts->StartSequence(texts->LoadLocalizedText(fallback));
    }
}

} // namespace zintor
