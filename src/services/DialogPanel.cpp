#include "services/DialogPanel.h"

#include "content/InterfaceBuilder.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameNames.h"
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
    float bodyHeight = 420 + 150 * float(request.buttons.size());
    InterfaceBuilder::Panel sheet = ui.MakePanel("DialogPanelBody", root, {900, bodyHeight});
    SceneObject* body = sheet.body;
    ui.MakeText(ui.Place("DialogTitle", body, {0.5f, 1}, {0, -100}, {820, 100}), request.title, 52,
                Colour::White(), Text::Align::Centre, true);
    Text* message = ui.MakeText(ui.Place("DialogMessage", body, {0.5f, 1}, {0, -230}, {820, 140}),
                                request.message, 40, Colour{1, 1, 1, 0.8f});
    message->wrap = true;
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        // In the order given, from the top; the last one (the usual "go on") in the game's cyan.
        bool last = i + 1 == request.buttons.size();
        float y = 100 + 150 * float(request.buttons.size() - 1 - i);
        Button* button =
            ui.MakeButton("DialogButton " + std::to_string(i + 1), body, {0.5f, 0}, {0, y}, {620, 120}, "",
                          last ? InterfaceBuilder::Cyan() : Colour{1, 1, 1, 0.9f}, 44);
        // The dialog's own label, as given: not a key of the language files.
        SceneObject& label = button->GetObject().GetTransform().Child(0)->GetObject();
        label.GetComponent<LocalizedText>()->SetEnabled(false);
        label.GetComponent<Text>()->SetText(request.buttons[i].label);
        button->Bind(dialog, &DialogPanel::Press, i);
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
