/*
 * Holds the table of texts and answers lookups by key. Load reads a file, has LocalizationData
 * parse it and swaps the table in only on success. Localize goes through the registered instance
 * and falls back to the missing-text string.
 */
#include "settings/LocalizationManager.h"

#include "platform/core/Engine.h"
#include "platform/storage/ShippedFiles.h"
#include "settings/LocalizationData.h"

namespace zintor {

void LocalizationManager::OnCreate() {
    if (!instance) {
        instance = this;
    } else if (instance.Get() != this) {
        GetEngine().Destroy(&GetObject());
    }
    GetObject().MarkSurvivesSceneLoads();
}

// The name is taken by value because a coroutine can outlive its caller's argument. The frame is
// waited for whether or not the load succeeded.
Sequence LocalizationManager::LoadLocalizedText(std::string fileName) {
    Load(fileName);
    co_await WaitFrame();
}

bool LocalizationManager::Load(const std::string& fileName) {
    std::string error;
    std::optional<std::string> bytes;
    if (const ShippedFiles* files = GetEngine().GetSystem<ShippedFiles>()) {
        bytes = files->Read(fileName, LocalizationData::kMaxFileBytes, error);
    } else {
        error = "the game has no shipped files";
    }
    LocalizationData::Parsed parsed;
    if (bytes) {
        parsed = LocalizationData::Parse(*bytes);
        error = parsed.error;
    }
    if (!bytes || !parsed.Ok()) {
        GetEngine().GetLog().Warning("language file " + fileName + " not loaded (" + error +
                                     "); the texts stay as they were");
        return false;
    }
    // The whole file is checked before the table changes, so a bad file never leaves half a table.
    localizedText = std::move(parsed.table);
    isReady = true;
    return true;
}

// The reference points into the table or at missingTextString, so a later successful load makes a
// table reference invalid; Localize returns a copy instead.
const std::string& LocalizationManager::GetLocalizedValue(const std::string& key) const {
    auto found = localizedText.find(key);
    return found == localizedText.end() ? missingTextString : found->second;
}

std::string LocalizationManager::Localize(const std::string& key) {
    const LocalizationManager* manager = instance.Get();
    if (!manager) {
        return kMissingText;
    }
    return manager->isReady ? manager->GetLocalizedValue(key) : manager->missingTextString;
}

} // namespace zintor
