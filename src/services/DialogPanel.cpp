#include "services/DialogPanel.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rules/GameNames.h"
#include "screens/InterfaceBuilder.h"
#include "settings/LocalizedText.h"

#include <algorithm>

namespace zintor {

namespace {
constexpr int kSortOrder = 320;
} // namespace

void DialogPanel::Show(Engine& engine, const DialogRequest& request, Reply reply) {
    InterfaceBuilder ui(engine);
    Canvas* canvas = ui.MakeCanvas("DialogPanel", kSortOrder);
    SceneObject* root = &canvas->GetObject();
    auto* dialog = root->AddComponent<DialogPanel>();
    dialog->reply = std::move(reply);
    // The card is as tall as what this dialog says: a title alone (the first question) leaves no band
    // where a message would be.
    constexpr float kWidth = 900;
    constexpr float kMargin = 64;
    // Texts reach closer to the sides than the pills: longer lines, fewer of them.
    constexpr float kTextWidth = 820;
    InterfaceBuilder::Panel sheet = ui.MakePanel("DialogPanelBody", root, {kWidth, 600});
    SceneObject* body = sheet.body;
    InterfaceBuilder::FitCardToContent(body, kMargin, 30);
    Text* title = ui.MakeText(ui.Place("DialogTitle", body, {0.5f, 1}, {0, 0}, {kTextWidth, 70}),
                              request.title, 52, Colour::White(), Text::Align::Centre, true);
    InterfaceBuilder::KeepWidth(title->GetObject(), kTextWidth);
    Text* message = ui.MakeText(ui.Place("DialogMessage", body, {0.5f, 1}, {0, 0}, {kTextWidth, 60}),
                                request.message, 40, Colour{1, 1, 1, 0.8f});
    message->wrap = true;
    InterfaceBuilder::KeepWidth(message->GetObject(), kTextWidth);
    message->GetObject().SetActive(!request.message.empty());
    // Twice the spacing between what is asked and the answers: they read as two groups.
    InterfaceBuilder::KeepSize(ui.Place("DialogGap", body, {0.5f, 1}, {0, 0}, {kTextWidth, 0})->GetObject(),
                               {kTextWidth, 0});
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        // In the order given, from the top; the last one (the usual "go on") in the game's cyan.
        bool last = i + 1 == request.buttons.size();
        const Vector2 size{620, 120};
        Button* button = ui.MakeButton("DialogButton " + std::to_string(i + 1), body, {0.5f, 1}, {0, 0}, size,
                                       "", last ? InterfaceBuilder::Cyan() : Colour{1, 1, 1, 0.9f}, 44);
        InterfaceBuilder::KeepSize(button->GetObject(), size);
        // The dialog's own label, as given: not a key of the language files.
        SceneObject& label = button->GetObject().GetTransform().Child(0)->GetObject();
        label.GetComponent<LocalizedText>()->SetEnabled(false);
        label.GetComponent<Text>()->SetText(request.buttons[i].label);
        button->Bind(dialog, &DialogPanel::Press, i);
        if (last) {
            sheet.root->GetComponent<CanvasGroup>()->firstFocus = button; // the keys start on "go on"
        }
    }
    sheet.anim->SetTrigger(GameNames::kShowPanel);
}

void DialogPanel::Answer(std::optional<size_t> choice) {
    if (!reply) {
        return;
    }
    Reply answer = std::exchange(reply, nullptr);
    GetObject().SetActive(false);
    GetEngine().Destroy(&GetObject());
    answer(choice);
}

void DialogPanel::Press(size_t index) {
    Answer(index);
}

void DialogPanel::Close() {
    Answer(std::nullopt);
}

void DialogPanel::OnFrame() {
    if (Input* input = GetEngine().GetSystem<Input>(); input && input->TakeBackPress()) {
        Close();
    }
}

void DialogPanel::OnDestroy() {
    Answer(std::nullopt);
}

} // namespace zintor
