#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace zintor {

class Engine;
class Image;
class SceneObject;
class SettingsManager;
class Toggle;

/// The settings a player changes in a menu (the main menu and the in-game menu offer the same ones).
/// Each choice writes the settings store's field and its stored key at once and takes effect at once;
/// none of them saves (closing a settings panel does).
class SettingsChoices {
public:
    /// A row of colour swatches: objects named "1", "2", ..., each with its marker as child 0.
    using SwatchRow = std::vector<Ref<SceneObject>>;

    /// The menu's controls, as a menu's first frame brings them into line with the store. Setting a
    /// toggle notifies its handler when its state changes, so a stored "off" passes through the
    /// handler (and silences what a scene load started).
    struct Controls {
        Toggle* music = nullptr;
        Toggle* sound = nullptr;
        Toggle* leftHand = nullptr;
        Toggle* rightHand = nullptr;
        const SwatchRow* ballRow = nullptr;
        const SwatchRow* pathRow = nullptr;
        Toggle* vibration = nullptr;
    };
    static void ShowStoredSettings(Engine& engine, const Controls& controls);

    /// Music on or off: the store, "MusicEnabled", and the music player (full volume and playing, or
    /// silent and paused).
    static void SetMusic(Engine& engine, bool on);
    /// Sound on or off: the store, "SoundEnabled", and the listener volume (1 or 0), which the music
    /// ignores.
    static void SetSound(Engine& engine, bool on);
    /// Vibration on or off: the store, "VibrationEnabled", and the settings store's flag, which the
    /// rumble on PERFECT and on a miss reads.
    static void SetVibration(Engine& engine, bool on);
    /// A hand toggle changed: the one switched on (named "L Toggle" or "R Toggle") chooses the hand and
    /// switches the other off; a toggle switched off does nothing.
    static void SetHand(Engine& engine, const Toggle& changed, Toggle* leftHand, Toggle* rightHand);
    /// A ball (or track) swatch pressed: its image's colour becomes the colour, its name is stored, the
    /// shared materials change, and the row's marker moves to it.
    static void SetBallColour(Engine& engine, const Image& swatch, const SwatchRow& row);
    static void SetPathColour(Engine& engine, const Image& swatch, const SwatchRow& row);
    /// Shows the marker of the swatch named selected and hides the others.
    static void MarkSwatch(const SwatchRow& row, const std::string& selected);

private:
    static void SetColour(Engine& engine, Colour SettingsManager::*colour, const char* key,
                          const Image& swatch, const SwatchRow& row);
};

} // namespace zintor
