#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "rules/GameNames.h"
#include "settings/Languages.h"
#include "settings/SettingRow.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zintor {

class Engine;
class KeyValueStore;
class Material;

/// The player's settings for the whole process, read from the key-value store when created; applies the
/// ball and track colours to the shared materials.
class SettingsManager : public Component {
public:
    static inline Ref<SettingsManager> instance;

    bool musicEnabled = true;
    bool soundEnabled = true;
    /// Rumble on PERFECT and on a miss, where the player's device has motors.
    bool vibrationEnabled = true;
    /// No camera shake, screen flash, speed streaks or beat pulse.
    bool reducedMotion = false;
    /// Every text of the interface at this percentage of its authored size, where it fits (100, 125, 150).
    int textSize = 100;
    Colour ballColour;
    Colour pathColour;
    std::vector<Colour> ballColourRange;
    std::vector<Colour> pathColourRange;
    std::shared_ptr<Material> ballMat;
    std::shared_ptr<Material> tubeMat;
    std::shared_ptr<Material> tubeMat2;
    bool rightHanded = true;
    /// The languages the game offers, the default first.
    LanguageTable languages = Languages::kShipped;
    /// The language file: one of languages (a stored name of anything else gives the first one).
    std::string languageSet = GameNames::kEnglishFile;
    /// The settings the game offers (Settings::kShipped unless the scene data gives others).
    SettingTable settingRows;

    SettingsManager();

    /// A flag setting's value: its field, or what was read or set under its key.
    bool IsOn(const SettingRow& row) const;
    /// Sets a flag setting's value here only (the menus store it).
    void SetOn(const SettingRow& row, bool on);

    /// The store a setting is kept in (the settings store or the options beside it), if the game has it.
    static KeyValueStore* StoreOf(Engine& engine, SettingFile file);

    void UpdateColours();
    void UpdateHandMode();
    /// Sets the interface's texts at textSize.
    void UpdateTextSize();

    /// Whether the player asked for reduced motion (false with no settings store).
    static bool MotionReduced() { return instance && instance->reducedMotion; }

    /// The range entry a stored swatch name selects: "n" is entry n - 1; anything else the first entry.
    static Colour SwatchColour(const std::vector<Colour>& range, const std::string& swatchName);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void ReadSetting(Engine& engine, const SettingRow& row);

    /// The values of flag settings that have no field of their own.
    std::map<std::string, bool, std::less<>> flags;
};

} // namespace zintor
