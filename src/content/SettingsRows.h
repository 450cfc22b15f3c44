#pragma once

#include "content/GameContent.h"
#include "content/InterfaceBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "run/GameNames.h"

namespace zintor {

/// The rows both settings panels share, laid out from the top of the panel's card: music, sound and
/// vibration, hand, ball colours, track colours. Menu is the controller whose handlers the controls call
/// (the main menu's or the in-game one); it has the toggles and swatch rows as fields.
class SettingsRows {
public:
    /// A row's two choices (hand, language), from the card's centre: the pair ends as far from the card's
    /// right edge as the labels start from its left one.
    static constexpr Vector2 kChoiceSize{250, 96};
    static constexpr float kFirstChoiceX = 50;
    static constexpr float kSecondChoiceX = 315;
    /// From one row of choices to the next below it.
    static constexpr float kChoiceRowStep = 110;

    template <class Menu>
    static void Build(InterfaceBuilder& ui, SceneObject* body, Menu& menu, const GameContent& content) {
        // Three switches side by side, each under its label.
        menu.musicToggle = Switch(ui, body, "Music", -300, "settings.music");
        menu.musicToggle->Bind(&menu, &Menu::MusicToggle);
        menu.soundToggle = Switch(ui, body, "Sound", 0, "settings.sound");
        menu.soundToggle->Bind(&menu, &Menu::SoundToggle);
        menu.vibrationToggle = Switch(ui, body, "Vibration", 300, "settings.vibration");
        menu.vibrationToggle->Bind(&menu, &Menu::VibrationToggle);

        Label(ui, body, "HandLabel", {-290, -355}, 300, "settings.hand");
        menu.lHandToggle = ui.MakeChoice(GameNames::kLeftHandToggle, body, {0.5f, 1}, {kFirstChoiceX, -355},
                                         kChoiceSize, "settings.left");
        menu.rHandToggle = ui.MakeChoice(GameNames::kRightHandToggle, body, {0.5f, 1}, {kSecondChoiceX, -355},
                                         kChoiceSize, "settings.right");
        menu.lHandToggle->Bind(&menu, &Menu::HandToggle);
        menu.rHandToggle->Bind(&menu, &Menu::HandToggle);

        Label(ui, body, "BallLabel", {0, -445}, 880, "settings.ballColour");
        menu.ballSelection = ui.MakeSwatchRow("BallSwatches", body, {0.5f, 1}, {0, -540},
                                              content.ballColourRange, content.swatchRing.get());
        for (const Ref<SceneObject>& swatch : menu.ballSelection) {
            swatch->GetComponent<Button>()->Bind(&menu, &Menu::BallColourPressed,
                                                 swatch->GetComponent<Image>());
        }
        Label(ui, body, "PathLabel", {0, -645}, 880, "settings.trackColour");
        menu.pathSelection = ui.MakeSwatchRow("PathSwatches", body, {0.5f, 1}, {0, -740},
                                              content.pathColourRange, content.swatchRing.get());
        for (const Ref<SceneObject>& swatch : menu.pathSelection) {
            swatch->GetComponent<Button>()->Bind(&menu, &Menu::PathColourPressed,
                                                 swatch->GetComponent<Image>());
        }
    }

    /// A switch ("<name>Toggle") centred at x under its label ("<name>Label"), in the top row.
    static Toggle* Switch(InterfaceBuilder& ui, SceneObject* body, const std::string& name, float x,
                          const char* key) {
        ui.MakeLabel(ui.Place(name + "Label", body, {0.5f, 1}, {x, -165}, {290, 70}), key, 44,
                     Colour::White(), Text::Align::Centre);
        return ui.MakeSwitch(name + "Toggle", body, {0.5f, 1}, {x, -240});
    }

    /// A row's label, left-aligned at position from the card's top centre.
    static Text* Label(InterfaceBuilder& ui, SceneObject* body, const char* name, Vector2 position,
                       float width, const char* key) {
        return ui.MakeLabel(ui.Place(name, body, {0.5f, 1}, position, {width, 80}), key, 46, Colour::White(),
                            Text::Align::Left);
    }
};

} // namespace zintor
