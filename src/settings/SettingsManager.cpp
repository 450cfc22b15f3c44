/*
 * Reads the stored settings into the manager's fields and passes them on to materials and
 * interface texts. OnCreate walks the setting rows; ReadSetting picks the store and the reader for
 * each row's control and writes through the row's member pointer, or into the flags map for a flag
 * without a field. The colour ranges must be filled before that, because a swatch is stored as a
 * number into its range.
 */
#include "settings/SettingsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Material.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UISystem.h"
#include "rules/GameNames.h"
#include "settings/HandFollower.h"
#include "settings/OptionsStore.h"
#include "settings/SettingsTable.h"

#include <algorithm>
#include <charconv>

namespace zintor {

namespace {
/// A flag is set when it is stored as 1, and takes its default when its key is missing; any other
/// integer reads as off. A key that holds a text (a hand-edited "yes") says nothing about the flag, so
/// it reads like a missing one.
bool ReadFlag(const KeyValueStore* store, const SettingRow& row) {
    // The device's answer replaces defaultValue but not a stored number: a stored 0 stays off even
    // where the device says yes.
    int fallback = (row.deviceDefault ? row.deviceDefault() : row.defaultValue == 1) ? 1 : 0;
    return (store ? store->GetInt(row.key, fallback) : fallback) == 1;
}

/// A steps setting's stored number, if it is one of its steps; else its default.
int ReadStep(const KeyValueStore* store, const SettingRow& row) {
    int stored = store ? store->GetInt(row.key, row.defaultValue) : row.defaultValue;
    // With steps 100, 125 and 150, a stored 110 is not found and gives the default. The default
    // itself is not checked, so a row must name one of its own steps.
    bool offered = std::find(row.steps.begin(), row.steps.end(), stored) != row.steps.end();
    return offered ? stored : row.defaultValue;
}

/// The stored language file, if it is one the game offers: the name is later read as a file, so a
/// settings file edited by hand must not choose any other.
std::string ReadLanguage(const KeyValueStore* store, LanguageTable languages, Log& log) {
    // The first language is the default; an empty table falls back to the English file.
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
    // The whole name must be a number within the range. With five colours \"3\" gives entry 2,
    // while \"0\", \"6\", \"3x\" and a number too big for int give entry 0.
    bool valid = ec == std::errc() && end == swatchName.data() + swatchName.size() && n >= 1 &&
                 n <= static_cast<int>(range.size());
    return range[valid ? n - 1 : 0];
}

SettingsManager::SettingsManager() : settingRows(Settings::kShipped) {}

bool SettingsManager::IsOn(const SettingRow& row) const {
    if (row.flag) {
        return this->*row.flag;
    }
    auto found = flags.find(row.key);
    // A row that was neither read nor set yet shows its plain default; the device's answer comes
    // in only through ReadSetting.
    return found != flags.end() ? found->second : row.defaultValue == 1;
}

void SettingsManager::SetOn(const SettingRow& row, bool on) {
    if (row.flag) {
        this->*row.flag = on;
    } else {
        flags[row.key] = on;
    }
}

KeyValueStore* SettingsManager::StoreOf(Engine& engine, SettingFile file) {
    if (file == SettingFile::Options) {
        OptionsStore* options = engine.GetService<OptionsStore>();
        // A null store is a normal result here: the readers then use the row's default.
        return options ? &options->Values() : nullptr;
    }
    return engine.GetService<KeyValueStore>();
}

void SettingsManager::ReadSetting(Engine& engine, const SettingRow& row) {
    const KeyValueStore* store = StoreOf(engine, row.file);
    if (row.control == SettingControl::Swatches) {
        // A swatch row without both its colour and its range is skipped, as is a steps row without
        // a number field, since neither has a place to keep the value.
        if (row.colour && row.range) {
            std::string fallback = std::to_string(row.defaultValue);
            this->*row.colour =
                SwatchColour(this->*row.range, store ? store->GetString(row.key, fallback) : fallback);
        }
        return;
    }
    if (row.control == SettingControl::Steps) {
        if (row.number) {
            this->*row.number = ReadStep(store, row);
        }
        return;
    }
    SetOn(row, ReadFlag(store, row));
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
    // The rows are read before the updates below, which push the colours and text size just read.
    for (const SettingRow& row : settingRows) {
        ReadSetting(engine, row);
    }
    languageSet = ReadLanguage(engine.GetService<KeyValueStore>(), languages, engine.GetLog());
    UpdateColours();
    UpdateTextSize();
}

void SettingsManager::OnFirstFrame() {
    // UpdateColours writes the track colour as the emission colour, so both track materials need
    // emission switched on.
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

void SettingsManager::UpdateTextSize() {
    if (UISystem* ui = GetEngine().GetSystem<UISystem>()) {
        // The division is done in float: 125 gives 1.25, where whole numbers would give 1.
        ui->SetTextScale(float(textSize) / 100.0f);
    }
}

void SettingsManager::UpdateHandMode() {
    // Where no follower is found nothing is placed; rightHanded still holds the choice.
    if (HandFollower* follower = GetEngine().FindComponent<HandFollower>()) {
        follower->FollowHand();
    }
}

} // namespace zintor
