#pragma once

#include "content/GameContent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "rules/GameNames.h"
#include "screens/InterfaceBuilder.h"
#include "screens/SettingsChoices.h"
#include "settings/SettingsManager.h"

namespace zintor {

/// The rows both settings panels share, one per row of the game's settings table, laid out from the top
/// of the panel's card: the switches three to a row, then each pair of choices and each row of swatches.
/// Menu is the controller whose handlers the controls call (the main menu's or the in-game one); it
/// keeps the controls in settingControls and the shipped ones in their named fields too.
class SettingsRows {
public:
    /// A row's two choices (hand, language), from the card's centre: the pair ends as far from the card's
    /// right edge as the labels start from its left one.
    static constexpr Vector2 kChoiceSize{250, 96};
    static constexpr float kFirstChoiceX = 50;
    static constexpr float kSecondChoiceX = 315;
    /// From one row of choices to the next below it.
    static constexpr float kChoiceRowStep = 110;
    /// Where the first row's labels sit, below the card's title.
    static constexpr float kFirstRowY = -165;
    static constexpr int kSwitchesPerRow = 3;
    static constexpr float kSwitchStep = 300;
    /// From a row's label down to the next row's, by its control.
    static constexpr float kSwitchRowHeight = 190;
    static constexpr float kPairRowHeight = 90;
    static constexpr float kSwatchRowHeight = 200;
    static constexpr float kStepsRowHeight = 200;
    static constexpr Vector2 kStepSize{250, 96};
    static constexpr float kStepPitch = 280;
    /// Left below the last row, down to the card's bottom edge (the card grows when the rows need it).
    static constexpr float kBottomMargin = 115;

    /// Builds the rows and returns the height at which a row below them would go.
    template <class Menu>
    static float Build(InterfaceBuilder& ui, SceneObject* body, Menu& menu, const GameContent& content) {
        float y = kFirstRowY;
        y = BuildSwitches(ui, body, menu, content, y);
        for (const SettingRow& row : content.settingRows) {
            if (row.control == SettingControl::Pair) {
                y = BuildPair(ui, body, menu, row, y);
            } else if (row.control == SettingControl::Swatches) {
                y = BuildSwatches(ui, body, menu, row, content, y);
            } else if (row.control == SettingControl::Steps) {
                y = BuildSteps(ui, body, menu, row, y);
            }
        }
        KeepNamedControls(menu);
        return y;
    }

    /// Makes the card tall enough for rows down to y, keeping its height where they fit.
    static void FitCard(SceneObject* body, float y) {
        auto* rect = body->GetComponent<RectTransform>();
        Vector2 size = rect->SizeDelta();
        if (-y + kBottomMargin > size.y) {
            rect->SetSizeDelta({size.x, -y + kBottomMargin});
        }
    }

    /// A row's label, left-aligned at position from the card's top centre.
    static Text* Label(InterfaceBuilder& ui, SceneObject* body, const std::string& name, Vector2 position,
                       float width, const char* key) {
        return ui.MakeLabel(ui.Place(name, body, {0.5f, 1}, position, {width, 80}), key, 46, Colour::White(),
                            Text::Align::Left);
    }

private:
    /// The switches side by side, each under its label, centred on the card.
    template <class Menu>
    static float BuildSwitches(InterfaceBuilder& ui, SceneObject* body, Menu& menu,
                               const GameContent& content, float y) {
        std::vector<const SettingRow*> switches;
        for (const SettingRow& row : content.settingRows) {
            if (row.control == SettingControl::Switch) {
                switches.push_back(&row);
            }
        }
        for (size_t first = 0; first < switches.size(); first += kSwitchesPerRow) {
            size_t inRow = std::min<size_t>(kSwitchesPerRow, switches.size() - first);
            for (size_t i = 0; i < inRow; ++i) {
                const SettingRow& row = *switches[first + i];
                float x = kSwitchStep * (float(i) - float(inRow - 1) / 2);
                ui.MakeLabel(ui.Place(std::string(row.name) + "Label", body, {0.5f, 1}, {x, y}, {290, 70}),
                             row.labelKey, 44, Colour::White(), Text::Align::Centre);
                Toggle* toggle =
                    ui.MakeSwitch(std::string(row.name) + "Toggle", body, {0.5f, 1}, {x, y - 75});
                toggle->Bind(&menu, &Menu::SettingToggle);
                menu.settingControls.push_back({&row, {toggle}, {}});
            }
            y -= kSwitchRowHeight;
        }
        return y;
    }

    /// The label, then the two choices on its right.
    template <class Menu>
    static float BuildPair(InterfaceBuilder& ui, SceneObject* body, Menu& menu, const SettingRow& row,
                           float y) {
        Label(ui, body, std::string(row.name) + "Label", {-290, y}, 300, row.labelKey);
        SettingsChoices::Control control{&row, {}, {}};
        for (size_t choice = 0; choice < 2; ++choice) {
            Toggle* toggle = ui.MakeChoice(row.choiceNames[choice], body, {0.5f, 1},
                                           {choice == 0 ? kFirstChoiceX : kSecondChoiceX, y}, kChoiceSize,
                                           row.choiceKeys[choice]);
            toggle->Bind(&menu, &Menu::SettingToggle);
            control.toggles.push_back(toggle);
        }
        menu.settingControls.push_back(std::move(control));
        return y - kPairRowHeight;
    }

    /// The label across the card, the swatches of the setting's colour range below it.
    template <class Menu>
    static float BuildSwatches(InterfaceBuilder& ui, SceneObject* body, Menu& menu, const SettingRow& row,
                               const GameContent& content, float y) {
        Label(ui, body, std::string(row.name) + "Label", {0, y}, 880, row.labelKey);
        const std::vector<Colour>& range = row.range == &SettingsManager::pathColourRange
                                               ? content.pathColourRange
                                               : content.ballColourRange;
        SettingsChoices::Control control{&row, {}, {}};
        control.swatches = ui.MakeSwatchRow(std::string(row.name) + "Swatches", body, {0.5f, 1}, {0, y - 95},
                                            range, content.swatchRing.get());
        for (const Ref<SceneObject>& swatch : control.swatches) {
            swatch->GetComponent<Button>()->Bind(&menu, &Menu::SwatchPressed, swatch->GetComponent<Image>());
        }
        menu.settingControls.push_back(std::move(control));
        return y - kSwatchRowHeight;
    }

    /// The label across the card, a choice per step below it, centred.
    template <class Menu>
    static float BuildSteps(InterfaceBuilder& ui, SceneObject* body, Menu& menu, const SettingRow& row,
                            float y) {
        Label(ui, body, std::string(row.name) + "Label", {0, y}, 880, row.labelKey);
        SettingsChoices::Control control{&row, {}, {}};
        for (size_t step = 0; step < row.steps.size(); ++step) {
            float x = kStepPitch * (float(step) - float(row.steps.size() - 1) / 2);
            Toggle* toggle = ui.MakeChoice(row.stepNames[step], body, {0.5f, 1}, {x, y - 95}, kStepSize,
                                           row.stepKeys[step]);
            toggle->Bind(&menu, &Menu::SettingToggle);
            control.toggles.push_back(toggle);
        }
        menu.settingControls.push_back(std::move(control));
        return y - kStepsRowHeight;
    }

    /// The controls the menus name (music, sound, vibration, hand, ball and track colours), where the
    /// table has them.
    template <class Menu> static void KeepNamedControls(Menu& menu) {
        auto toggle = [&](const char* key, size_t choice) -> Ref<Toggle> {
            const SettingsChoices::Control* control = SettingsChoices::Find(menu.settingControls, key);
            return control && choice < control->toggles.size() ? control->toggles[choice] : Ref<Toggle>();
        };
        auto swatches = [&](const char* key) {
            const SettingsChoices::Control* control = SettingsChoices::Find(menu.settingControls, key);
            return control ? control->swatches : SettingsChoices::SwatchRow();
        };
        menu.musicToggle = toggle(GameNames::kMusicEnabledKey, 0);
        menu.soundToggle = toggle(GameNames::kSoundEnabledKey, 0);
        menu.vibrationToggle = toggle(GameNames::kVibrationEnabledKey, 0);
        menu.lHandToggle = toggle(GameNames::kRightHandedKey, 0);
        menu.rHandToggle = toggle(GameNames::kRightHandedKey, 1);
        menu.ballSelection = swatches(GameNames::kBallColourKey);
        menu.pathSelection = swatches(GameNames::kPathColourKey);
    }
};

} // namespace zintor
