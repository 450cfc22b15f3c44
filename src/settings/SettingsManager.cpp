#include "settings/SettingsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Material.h"
#include "platform/storage/KeyValueStore.h"
#include "run/GameManager.h"
#include "run/GameNames.h"

#include <charconv>

namespace zintor {

namespace {
/// A flag is set when its key is missing or is stored as 1; any other integer reads as off. A key that
/// holds a text (a hand-edited "yes") says nothing about the flag, so it reads like a missing one.
bool ReadFlag(const KeyValueStore* store, const std::string& key) {
    return !store || store->GetInt(key, 1) == 1;
}

/// The stored language file, if it is one the game offers: the name is later read as a file, so a
/// settings file edited by hand must not choose any other.
std::string ReadLanguage(const KeyValueStore* store, LanguageTable languages, Log& log) {
    std::string fallback(languages.empty() ? GameNames::kEnglishFile : languages.front().file);
    if (!store || !store->HasKey(GameNames::kLanguageSetKey)) {
        return fallback;
    }
    std::string stored = store->GetString(GameNames::kLanguageSetKey);
    if (Languages::RowOfFile(languages, stored)) {
        return stored;
    }
    log.Warning("the stored language \"" + stored + "\" is not one of the game's languages; using " +
                fallback);
    return fallback;
}
} // namespace

Colour SettingsManager::SwatchColour(const std::vector<Colour>& range, const std::string& swatchName) {
    if (range.empty()) {
        return Colour::White();
    }
    int n = 0;
    auto [end, ec] = std::from_chars(swatchName.data(), swatchName.data() + swatchName.size(), n);
    bool valid = ec == std::errc() && end == swatchName.data() + swatchName.size() && n >= 1 &&
                 n <= static_cast<int>(range.size());
    return range[valid ? n - 1 : 0];
}

void SettingsManager::OnCreate() {
    Engine& engine = GetEngine();
    if (!instance) {
        instance = this;
    } else {
        engine.Destroy(&GetObject());
    }
    GetObject().MarkSurvivesSceneLoads();
    if (Screen* screen = engine.GetSystem<Screen>()) {
        screen->SetKeepAwake(true);
        screen->SetTargetFrameRate(60);
    }
    const KeyValueStore* store = engine.GetService<KeyValueStore>();
    musicEnabled = ReadFlag(store, GameNames::kMusicEnabledKey);
    soundEnabled = ReadFlag(store, GameNames::kSoundEnabledKey);
    vibrationEnabled = ReadFlag(store, GameNames::kVibrationEnabledKey);
    ballColour =
        SwatchColour(ballColourRange, store ? store->GetString(GameNames::kBallColourKey, "1") : "1");
    pathColour =
        SwatchColour(pathColourRange, store ? store->GetString(GameNames::kPathColourKey, "1") : "1");
    rightHanded = ReadFlag(store, GameNames::kRightHandedKey);
    languageSet = ReadLanguage(store, languages, engine.GetLog());
    UpdateColours();
}

void SettingsManager::OnFirstFrame() {
    for (const auto& material : {tubeMat, tubeMat2}) {
        if (material) {
            material->EnableKeyword(Material::kEmissionKeyword);
        }
    }
}

void SettingsManager::UpdateColours() {
    if (ballMat) {
        ballMat->SetColour(Material::kBaseColour, ballColour);
    }
    for (const auto& material : {tubeMat, tubeMat2}) {
        if (material) {
            material->SetColour(Material::kEmissionColour, pathColour);
        }
    }
}

void SettingsManager::UpdateHandMode() {
    if (GameManager::instance) {
        GameManager::instance->UpdateRemovalButtonPosition();
    }
}

} // namespace zintor
