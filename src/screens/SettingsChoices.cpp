/*
 * Shows the stored settings on a set of controls, and carries a player's change back to the
 * settings manager, the key-value store and the part of the game it affects. ToggleChanged and
 * SwatchPressed find the control that holds the pressed widget and hand it to the setter for its
 * kind, which updates the manager, then the store, and then calls Apply. Setting a toggle from
 * code can call the handler again, so the setters must cope with being re-entered. Changes go into
 * the stores as they are made, but the stores' own Save is called only from Save.
 */
#include "screens/SettingsChoices.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "presentation/MusicManager.h"
#include "settings/SettingsManager.h"

#include <algorithm>

namespace zintor {

namespace {

// A swatch is stored by its object's name, so the default number is turned into text to match: a
// default of 3 gives "3", the name of the third swatch in a row. A missing store and a missing key
// both end in the default.
std::string StoredSwatch(Engine& engine, const SettingRow& row) {
    const KeyValueStore* store = SettingsManager::StoreOf(engine, row.file);
    return store && store->HasKey(row.key) ? store->GetString(row.key) : std::to_string(row.defaultValue);
}

} // namespace

// Compares the keys' text, not their pointers; key must not be null. The result points into
// controls, so it lasts only as long as that list is left unchanged.
const SettingsChoices::Control* SettingsChoices::Find(const Controls& controls, const char* key) {
    for (const Control& control : controls) {
        if (control.row && std::string(control.row->key) == key) {
            return &control;
        }
    }
    return nullptr;
}

void SettingsChoices::ShowStoredSettings(Engine& engine, const Controls& controls) {
    const SettingsManager* settings = SettingsManager::instance.Get();
    if (!settings) {
        return;
    }
    // Copied first: a toggle's handler may change the store as the toggles are set.
    std::vector<bool> on;
    // A control without a row still gets an entry (false), so that on[i] belongs to controls[i].
    for (const Control& control : controls) {
        on.push_back(control.row && settings->IsOn(*control.row));
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& control = controls[i];
        if (!control.row) {
            continue;
        }
        switch (control.row->control) {
        case SettingControl::Switch:
        case SettingControl::Pair:
            // A pair's first choice means off: set first, then the second.
            for (size_t choice = 0; choice < control.toggles.size(); ++choice) {
                // A switch takes the stored value as it is. For a pair stored as off, choice 0
                // compares false with false and goes on, while choice 1 compares true with false
                // and goes off.
                bool means = control.row->control == SettingControl::Switch || choice == 1;
                if (control.toggles[choice]) {
                    control.toggles[choice]->SetIsOn(means == on[i]);
                }
            }
            break;
        case SettingControl::Swatches:
            MarkSwatch(control.swatches, StoredSwatch(engine, *control.row));
            break;
        case SettingControl::Steps:
            ShowStep(control,
                     control.row->number ? settings->*control.row->number : control.row->defaultValue);
            break;
        }
    }
}

// Matches the toggle by address and stops at the first control holding it; a toggle that belongs
// to no row is ignored.
void SettingsChoices::ToggleChanged(Engine& engine, const Controls& controls, const Toggle& changed) {
    for (const Control& control : controls) {
        auto found = std::find_if(control.toggles.begin(), control.toggles.end(),
                                  [&](const Ref<Toggle>& toggle) { return toggle.Get() == &changed; });
        if (!control.row || found == control.toggles.end()) {
            continue;
        }
        if (control.row->control == SettingControl::Pair) {
            ChoosePair(engine, control, changed);
        } else if (control.row->control == SettingControl::Steps) {
            ChooseStep(engine, control, changed);
        } else {
            SetFlag(engine, *control.row, changed.IsOn());
        }
        return;
    }
}

// The pressed choice is known by its object's name, but the toggles are set by position, so
// control.toggles must be in the same order as row.choiceNames.
void SettingsChoices::ChoosePair(Engine& engine, const Control& control, const Toggle& changed) {
    const SettingRow& row = *control.row;
    const std::string& name = changed.GetObject().Name();
    // This ends the re-entry: a toggle going off stores nothing and only applies again the value
    // the manager already holds.
    if (!changed.IsOn() || (name != row.choiceNames[0] && name != row.choiceNames[1])) {
        Apply(engine, row.effect, SettingsManager::instance && SettingsManager::instance->IsOn(row));
        return;
    }
    bool on = name == row.choiceNames[1];
    if (SettingsManager* settings = SettingsManager::instance.Get()) {
        settings->SetOn(row, on);
    }
    if (KeyValueStore* store = SettingsManager::StoreOf(engine, row.file)) {
        store->SetInt(row.key, on ? 1 : 0);
    }
    // Switching the other one off calls the handler again with a toggle that is off: nothing changes.
    for (size_t choice = 0; choice < control.toggles.size(); ++choice) {
        if (control.toggles[choice]) {
            control.toggles[choice]->SetIsOn((choice == 1) == on);
        }
    }
    Apply(engine, row.effect, on);
}

// The toggle's position picks the value: the third toggle gives steps[2]. The toggle must be one
// of this control's, as ToggleChanged ensures, because the position of one not found could still
// pass the range check.
void SettingsChoices::ChooseStep(Engine& engine, const Control& control, const Toggle& changed) {
    const SettingRow& row = *control.row;
    auto chosen = std::find_if(control.toggles.begin(), control.toggles.end(),
                               [&](const Ref<Toggle>& toggle) { return toggle.Get() == &changed; });
    size_t step = size_t(chosen - control.toggles.begin());
    if (!changed.IsOn() || step >= row.steps.size()) {
        return; // switched off by the choice of another step
    }
    int value = row.steps[step];
    if (SettingsManager* settings = SettingsManager::instance.Get(); settings && row.number) {
        settings->*row.number = value;
    }
    if (KeyValueStore* store = SettingsManager::StoreOf(engine, row.file)) {
        store->SetInt(row.key, value);
    }
    ShowStep(control, value);
    Apply(engine, row.effect, true);
}

// With steps 10, 20, 30 and value 20, the first pass switches toggles 0 and 2 off and the second
// switches toggle 1 on. A value that matches no step leaves them all off.
void SettingsChoices::ShowStep(const Control& control, int value) {
    // The chosen one last: switching it on chooses it again, which changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t step = 0; step < control.toggles.size() && step < control.row->steps.size(); ++step) {
            bool chosen = control.row->steps[step] == value;
            if (control.toggles[step] && chosen == (pass == 1)) {
                control.toggles[step]->SetIsOn(chosen);
            }
        }
    }
}

void SettingsChoices::SetFlag(Engine& engine, const SettingRow& row, bool on) {
    if (SettingsManager* settings = SettingsManager::instance.Get()) {
        settings->SetOn(row, on);
    }
    if (KeyValueStore* store = SettingsManager::StoreOf(engine, row.file)) {
        store->SetInt(row.key, on ? 1 : 0);
    }
    Apply(engine, row.effect, on);
}

void SettingsChoices::SwatchPressed(Engine& engine, const Controls& controls, const Image& swatch) {
    for (const Control& control : controls) {
        for (const Ref<SceneObject>& object : control.swatches) {
            if (object.Get() == &swatch.GetObject()) {
                SetSwatch(engine, control, swatch);
                return;
            }
        }
    }
}

// The manager gets the colour itself, the store only the swatch's name, so renaming swatches
// changes what an already stored choice means.
void SettingsChoices::SetSwatch(Engine& engine, const Control& control, const Image& swatch) {
    const SettingRow& row = *control.row;
    if (SettingsManager* settings = SettingsManager::instance.Get(); settings && row.colour) {
        settings->*row.colour = swatch.colour;
        if (KeyValueStore* store = SettingsManager::StoreOf(engine, row.file)) {
            store->SetString(row.key, swatch.GetObject().Name());
        }
        Apply(engine, row.effect, true);
    }
    MarkSwatch(control.swatches, swatch.GetObject().Name());
}

// Only Music and Sound use the on argument. The other effects call the manager without a value, so
// the setters must update it before they come here.
void SettingsChoices::Apply(Engine& engine, SettingEffect effect, bool on) {
    switch (effect) {
    case SettingEffect::None:
        break;
    case SettingEffect::Music:
        if (MusicManager* music = MusicManager::instance.Get()) {
            music->MusicControl(on);
        }
        break;
    case SettingEffect::Sound:
        if (AudioMixer* mixer = engine.GetSystem<AudioMixer>()) {
            mixer->SetListenerVolume(on ? 1.0f : 0.0f);
        }
        break;
    case SettingEffect::HandMode:
        if (SettingsManager* settings = SettingsManager::instance.Get()) {
            settings->UpdateHandMode();
        }
        break;
    case SettingEffect::Colours:
        if (SettingsManager* settings = SettingsManager::instance.Get()) {
            settings->UpdateColours();
        }
        break;
    case SettingEffect::TextSize:
        if (SettingsManager* settings = SettingsManager::instance.Get()) {
            settings->UpdateTextSize();
        }
        break;
    }
}

// The marker must stay the swatch's first child, as child 0 is what gets shown or hidden. A name
// that matches no swatch hides every marker.
void SettingsChoices::MarkSwatch(const SwatchRow& row, const std::string& selected) {
    for (const Ref<SceneObject>& swatch : row) {
        if (!swatch || swatch->GetTransform().ChildCount() == 0) {
            continue;
        }
        swatch->GetTransform().Child(0)->GetObject().SetActive(swatch->Name() == selected);
    }
}

void SettingsChoices::Save(Engine& engine, const Controls& controls) {
    if (KeyValueStore* store = SettingsManager::StoreOf(engine, SettingFile::Settings)) {
        store->Save();
    }
    // The options store is looked up and saved only when one of these controls has a row kept
    // there.
    bool keepsOptions = std::any_of(controls.begin(), controls.end(), [](const Control& control) {
        return control.row && control.row->file == SettingFile::Options;
    });
    KeyValueStore* options = keepsOptions ? SettingsManager::StoreOf(engine, SettingFile::Options) : nullptr;
    if (options) {
        options->Save();
    }
}

} // namespace zintor
