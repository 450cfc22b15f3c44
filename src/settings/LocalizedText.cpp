/*
 * Fills the Text on its own object from the language table once, on the first frame, so a table
 * loaded later does not change it.
 */
#include "settings/LocalizedText.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "settings/LocalizationManager.h"

namespace zintor {

void LocalizedText::OnFirstFrame() {
    const LocalizationManager* manager = LocalizationManager::instance.Get();
    Text* text = GetObject().GetComponent<Text>();
    if (manager && manager->GetIsReady() && text) {
        text->SetText(manager->GetLocalizedValue(key));
    }
}

} // namespace zintor
