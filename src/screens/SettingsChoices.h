#pragma once

#include "platform/core/Ref.h"
#include "settings/SettingRow.h"

#include <string>
#include <vector>

namespace zintor {

class Engine;
class Image;
class SceneObject;
class Toggle;

/// The settings a player changes in a menu (the main menu and the in-game menu offer the same ones,
/// one control per row of the settings table). Each choice writes the settings store's field and its
/// stored key at once and takes effect at once; none of them saves (closing a settings panel does).
class SettingsChoices {
public:
    /// A row of colour swatches: objects named "1", "2", ..., each with its marker as child 0.
    using SwatchRow = std::vector<Ref<SceneObject>>;

    /// The controls of one setting on a panel: a switch's one toggle, a pair's two (off, on), a choice
    /// per step, or the swatches.
    struct Control {
        const SettingRow* row = nullptr;
        std::vector<Ref<Toggle>> toggles;
        SwatchRow swatches;
    };
    using Controls = std::vector<Control>;

    /// The control of a stored key; null when the panel has none.
    static const Control* Find(const Controls& controls, const char* key);

    /// Brings the controls into line with the store, as a menu's first frame does. Setting a toggle
    /// notifies its handler when its state changes, so a stored "off" passes through the handler (and
    /// silences what a scene load started).
    static void ShowStoredSettings(Engine& engine, const Controls& controls);

    /// A toggle of the controls changed: a switch sets its flag; a pair's choice switched on chooses
    /// its side and switches the other off, one switched off changes nothing; a step's likewise. Then the
    /// setting's effect follows (see SettingEffect), in every case.
    static void ToggleChanged(Engine& engine, const Controls& controls, const Toggle& changed);
    /// A flag setting on or off: the store's field, its key, then its effect.
    static void SetFlag(Engine& engine, const SettingRow& row, bool on);
    /// A swatch pressed: its image's colour becomes the colour, its name is stored, the shared
    /// materials change, and the row's marker moves to it.
    static void SwatchPressed(Engine& engine, const Controls& controls, const Image& swatch);
    static void SetSwatch(Engine& engine, const Control& control, const Image& swatch);
    /// Shows the marker of the swatch named selected and hides the others.
    static void MarkSwatch(const SwatchRow& row, const std::string& selected);

    /// Saves the settings store, and the options beside it when a setting is kept there.
    static void Save(Engine& engine, const Controls& controls);

private:
    static void ChoosePair(Engine& engine, const Control& control, const Toggle& changed);
    static void ChooseStep(Engine& engine, const Control& control, const Toggle& changed);
    /// Switches on the choice of value and the others off.
    static void ShowStep(const Control& control, int value);
    static void Apply(Engine& engine, SettingEffect effect, bool on);
};

} // namespace zintor
