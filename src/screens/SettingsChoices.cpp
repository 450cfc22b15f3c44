/*
 * Carries a player's menu choices into the running game and the key-value store, and brings the
 * menu's controls back into line with them. A setter updates the SettingsManager field, writes the
 * stored key and then, where something has to change at once, drives the music, the listener
 * volume, the materials or the markers. ShowStoredSettings works the other way round, and the
 * toggles it sets can call back into the setters. Swatches are remembered by object name, which is
 * also how MarkSwatch finds the one to mark.
 */
#include "screens/SettingsChoices.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "presentation/MusicManager.h"
#include "run/GameNames.h"
#include "settings/SettingsManager.h"

namespace zintor {

namespace {

KeyValueStore* Store(Engine& engine) {
    return engine.GetService<KeyValueStore>();
}

// Flags are kept as the integers 1 and 0; without a store the choice still holds in the settings
// manager's field.
void StoreFlag(Engine& engine, const char* key, bool on) {
    if (KeyValueStore* store = Store(engine)) {
        store->SetInt(key, on ? 1 : 0);
    }
}

std::string StoredSwatch(Engine& engine, const char* key) {
    const KeyValueStore* store = Store(engine);
    // With no stored choice, the swatch named "1" counts as the selected one.
    return store && store->HasKey(key) ? store->GetString(key) : "1";
}

void StoreSwatch(Engine& engine, const char* key, const Image& swatch) {
    if (KeyValueStore* store = Store(engine)) {
        // The name is stored, not the colour, so renaming a swatch object in a scene breaks the
        // link to choices already stored.
        store->SetString(key, swatch.GetObject().Name());
    }
}

} // namespace

void SettingsChoices::ShowStoredSettings(Engine& engine, const Controls& controls) {
    const SettingsManager* settings = SettingsManager::instance.Get();
    // Without a settings manager the controls, swatch rows included, stay as the scene set them.
    if (!settings) {
        return;
    }
    // Copied first: a toggle's handler may change the store as the toggles are set.
    bool music = settings->musicEnabled, sound = settings->soundEnabled, right = settings->rightHanded;
    bool vibration = settings->vibrationEnabled;
    if (controls.music) {
        controls.music->SetIsOn(music);
    }
    if (controls.sound) {
        controls.sound->SetIsOn(sound);
    }
    if (controls.vibration) {
        controls.vibration->SetIsOn(vibration);
    }
    if (controls.leftHand) {
        // Both hand toggles come from the one flag, so they end up opposite: right-handed gives
        // left off and right on.
        controls.leftHand->SetIsOn(!right);
    }
    if (controls.rightHand) {
        controls.rightHand->SetIsOn(right);
    }
    if (controls.ballRow) {
        MarkSwatch(*controls.ballRow, StoredSwatch(engine, GameNames::kBallColourKey));
    }
    if (controls.pathRow) {
        MarkSwatch(*controls.pathRow, StoredSwatch(engine, GameNames::kPathColourKey));
    }
}

void SettingsChoices::SetMusic(Engine& engine, bool on) {
    if (SettingsManager* settings = SettingsManager::instance.Get()) {
        settings->musicEnabled = on;
    }
    StoreFlag(engine, GameNames::kMusicEnabledKey, on);
    // The player is told last, after the field and the key hold the new value.
    if (MusicManager* music = MusicManager::instance.Get()) {
        music->MusicControl(on);
    }
}

void SettingsChoices::SetSound(Engine& engine, bool on) {
    if (SettingsManager* settings = SettingsManager::instance.Get()) {
        settings->soundEnabled = on;
    }
    StoreFlag(engine, GameNames::kSoundEnabledKey, on);
    if (AudioMixer* mixer = engine.GetSystem<AudioMixer>()) {
        // Sound is muted through the listener volume, so sources need no switching one by one.
        mixer->SetListenerVolume(on ? 1.0f : 0.0f);
    }
}

// Nothing is switched here beyond the field and the key; the new value counts the next time the
// flag is read.
void SettingsChoices::SetVibration(Engine& engine, bool on) {
    if (SettingsManager* settings = SettingsManager::instance.Get()) {
        settings->vibrationEnabled = on;
    }
    StoreFlag(engine, GameNames::kVibrationEnabledKey, on);
}

void SettingsChoices::SetHand(Engine& engine, const Toggle& changed, Toggle* leftHand, Toggle* rightHand) {
    // The toggle being switched off also reports its change; acting on it would choose a hand
    // twice for one press.
    if (!changed.IsOn()) {
        return;
    }
    const std::string& name = changed.GetObject().Name();
    bool right;
    if (name == GameNames::kLeftHandToggle) {
        right = false;
    } else if (name == GameNames::kRightHandToggle) {
        right = true;
    } else {
        // A toggle with any other name returns before the field, the key or either toggle is
        // touched.
        return;
    }
    if (SettingsManager* settings = SettingsManager::instance.Get()) {
        settings->rightHanded = right;
    }
    StoreFlag(engine, GameNames::kRightHandedKey, right);
    // Switching the other one off calls the handler again with a toggle that is off: nothing happens.
    if (leftHand) {
        leftHand->SetIsOn(!right);
    }
    if (rightHand) {
        rightHand->SetIsOn(right);
    }
}

void SettingsChoices::SetBallColour(Engine& engine, const Image& swatch, const SwatchRow& row) {
    SetColour(engine, &SettingsManager::ballColour, GameNames::kBallColourKey, swatch, row);
}

void SettingsChoices::SetPathColour(Engine& engine, const Image& swatch, const SwatchRow& row) {
    SetColour(engine, &SettingsManager::pathColour, GameNames::kPathColourKey, swatch, row);
}

// The ball and the track share this path; the member pointer picks which colour field is written,
// and key must name the matching stored choice.
void SettingsChoices::SetColour(Engine& engine, Colour SettingsManager::*colour, const char* key,
                                const Image& swatch, const SwatchRow& row) {
    if (SettingsManager* settings = SettingsManager::instance.Get()) {
        // Set before UpdateColours, which is passed no colour and so depends on the field already
        // being new.
        settings->*colour = swatch.colour;
        StoreSwatch(engine, key, swatch);
        settings->UpdateColours();
    }
    // Outside the check, so the marker moves even when there is no settings manager to take the
    // colour.
    MarkSwatch(row, swatch.GetObject().Name());
}

void SettingsChoices::MarkSwatch(const SwatchRow& row, const std::string& selected) {
    for (const Ref<SceneObject>& swatch : row) {
        // Empty references and swatches without a child are skipped, as they have no marker to
        // switch.
        if (!swatch || swatch->GetTransform().ChildCount() == 0) {
            continue;
        }
        // With "2" selected in a row of "1", "2" and "3", the second marker shows and the others
        // hide; a name not in the row hides them all.
        swatch->GetTransform().Child(0)->GetObject().SetActive(swatch->Name() == selected);
    }
}

} // namespace zintor
