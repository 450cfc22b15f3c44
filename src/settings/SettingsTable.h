/*
 * Ties each stored key to its control, default, file, labels and the SettingsManager field that
 * holds the value, so one loop can read them without code per setting. The control decides which
 * members a row must fill: flag for a switch or pair, colour with range for swatches, number with
 * steps for steps. For a pair the default picks a side: 1 for the hand means on, the second
 * choice, right. Members must be given in SettingRow's declaration order, or the initialisers do
 * not compile. A row that leaves out effect gets SettingEffect::None.
 */
#pragma once

#include "platform/app/BrowserPage.h"
#include "rules/GameNames.h"
#include "settings/SettingRow.h"
#include "settings/SettingsManager.h"

#include <array>
#include <string_view>

namespace zintor::Settings {

/// The shipped game's settings, in the order of the panels within each kind (the switches come first, in
/// rows of their own; the language has a table of its own,
/// settings/Languages.h, and only the main menu offers it).
inline constexpr std::array<SettingRow, 8> kShipped = {{
    {.key = GameNames::kMusicEnabledKey,
     .control = SettingControl::Switch,
     .defaultValue = 1,
     .file = SettingFile::Settings,
     .name = "Music",
     .labelKey = "settings.music",
     .effect = SettingEffect::Music,
     .flag = &SettingsManager::musicEnabled},
    {.key = GameNames::kSoundEnabledKey,
     .control = SettingControl::Switch,
     .defaultValue = 1,
     .file = SettingFile::Settings,
     .name = "Sound",
     .labelKey = "settings.sound",
     .effect = SettingEffect::Sound,
     .flag = &SettingsManager::soundEnabled},
    {.key = GameNames::kVibrationEnabledKey,
     .control = SettingControl::Switch,
     .defaultValue = 1,
     .file = SettingFile::Settings,
     .name = "Vibration",
     .labelKey = "settings.vibration",
     .flag = &SettingsManager::vibrationEnabled},
    {.key = GameNames::kRightHandedKey,
     .control = SettingControl::Pair,
     .defaultValue = 1,
     .file = SettingFile::Settings,
     .name = "Hand",
     .labelKey = "settings.hand",
     .effect = SettingEffect::HandMode,
     .choiceNames = {GameNames::kLeftHandToggle, GameNames::kRightHandToggle},
     .choiceKeys = {"settings.left", "settings.right"},
     .flag = &SettingsManager::rightHanded},
    {.key = GameNames::kBallColourKey,
     .control = SettingControl::Swatches,
     .defaultValue = 1,
     .file = SettingFile::Settings,
     .name = "Ball",
     .labelKey = "settings.ballColour",
     .effect = SettingEffect::Colours,
     .colour = &SettingsManager::ballColour,
     .range = &SettingsManager::ballColourRange},
    {.key = GameNames::kPathColourKey,
     .control = SettingControl::Swatches,
     .defaultValue = 1,
     .file = SettingFile::Settings,
     .name = "Path",
     .labelKey = "settings.trackColour",
     .effect = SettingEffect::Colours,
     .colour = &SettingsManager::pathColour,
     .range = &SettingsManager::pathColourRange},
    {.key = GameNames::kReducedMotionKey,
     .control = SettingControl::Switch,
     .defaultValue = 0,
     .file = SettingFile::Options,
     .name = "Motion",
     .labelKey = "settings.reducedMotion",
     .flag = &SettingsManager::reducedMotion,
     .deviceDefault = &BrowserPage::PrefersReducedMotion},
    {.key = GameNames::kTextSizeKey,
     .control = SettingControl::Steps,
     .defaultValue = 100,
     .file = SettingFile::Options,
     .name = "TextSize",
     .labelKey = "settings.textSize",
     .effect = SettingEffect::TextSize,
     .steps = {100, 125, 150},
     .stepNames = {"TextSize100", "TextSize125", "TextSize150"},
     .stepKeys = {"settings.textSize100", "settings.textSize125", "settings.textSize150"},
     .number = &SettingsManager::textSize},
}};

/// The row of a stored key; null when the table has no such setting.
constexpr const SettingRow* RowOfKey(SettingTable table, std::string_view key) {
    // Goes through the rows in order, so if a key stood in two rows the first would be found.
    for (const SettingRow& row : table) {
        // Compares the characters, not the pointers, and the match is exact, including case. Each
        // row needs a key, as a null one cannot be compared.
        if (key == row.key) {
            // Points into the array behind the span, not into the span passed by value, so it
            // stays valid as long as that array does.
            return &row;
        }
    }
    // An empty table ends here too, so callers must check for null before using the row.
    return nullptr;
}

} // namespace zintor::Settings
