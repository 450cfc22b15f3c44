#pragma once

#include "platform/core/Colour.h"

#include <array>
#include <span>
#include <vector>

namespace zintor {

class SettingsManager;

/// The file that keeps a setting: the settings store ("settings.json") or the options beside it
/// ("options.json", for what goes beyond the settings store's keys).
enum class SettingFile { Settings, Options };

/// How the settings panels offer a setting.
enum class SettingControl {
    /// A flag: a switch under its label, in the rows of switches at the top of the panel.
    Switch,
    /// A flag: its label, then two choices side by side, the first meaning off and the second on.
    Pair,
    /// The name of a colour swatch ("1" for the first colour of its range): its label over the swatches.
    Swatches,
    /// A number, one of the row's steps: its label over a choice per step, side by side.
    Steps,
};

/// What a change of the setting does at once, beyond being kept by the settings store and its file.
enum class SettingEffect {
    None,
    /// The music plays at full volume, or is silent and paused.
    Music,
    /// The listener volume is 1 or 0 (the music ignores it).
    Sound,
    /// The run controller places the removal button for the hand again (where a run is on).
    HandMode,
    /// The shared ball and track materials take the colours.
    Colours,
    /// Every text of the interface is set at the size (a percentage of the authored one).
    TextSize,
};

/// One setting: where it is stored, how it is chosen, and the settings store's field that holds it.
/// A flag or swatch setting without a field keeps its value in the settings store by key.
struct SettingRow {
    /// The stored key.
    const char* key;
    SettingControl control;
    /// What is read when the key is missing: a flag's 1 (on) or 0 (off); the number of a swatch; a step.
    int defaultValue;
    SettingFile file;
    /// The panels' objects are "<name>Label" and, for a switch, "<name>Toggle".
    const char* name;
    /// The label's text key.
    const char* labelKey;
    SettingEffect effect = SettingEffect::None;
    /// A pair's two choices: their object names and text keys.
    std::array<const char*, 2> choiceNames{};
    std::array<const char*, 2> choiceKeys{};
    /// The settings store's field of a flag, if it has one.
    bool SettingsManager::*flag = nullptr;
    /// Where set, a missing flag reads as this answer of the player's device instead of defaultValue
    /// (the browser's wish for reduced motion).
    bool (*deviceDefault)() = nullptr;
    /// A steps setting's values, their choices' object names and text keys, and its field.
    std::array<int, 3> steps{};
    std::array<const char*, 3> stepNames{};
    std::array<const char*, 3> stepKeys{};
    int SettingsManager::*number = nullptr;
    /// The settings store's colour and range of a swatch setting.
    Colour SettingsManager::*colour = nullptr;
    std::vector<Colour> SettingsManager::*range = nullptr;
};

/// The settings a game offers, in the order the panels show them. The shipped game's are
/// Settings::kShipped (settings/SettingsTable.h).
using SettingTable = std::span<const SettingRow>;

} // namespace zintor
