/*
 * Builds the name prompt and turns each way out of it into one reply. Ask lays out the panel,
 * hands the caller's callback to the panel's component and wires the buttons and the text field to
 * it. Submit, Cancel and OnDestroy then meet in Answer, which gives the callback up on first use,
 * so later calls find nothing to do.
 */
#include "services/ProfilePrompt.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/services/LocalGameServices.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "rules/GameNames.h"
#include "screens/InterfaceBuilder.h"
#include "settings/LocalizationManager.h"

namespace zintor {

namespace {
constexpr int kSortOrder = 310;
/// The room the listing's switch and its words take.
constexpr float kListingHeight = 240;
} // namespace

// Needs both listing functions set, since calling an empty isListed would throw; Ask checks this
// first. The rows sit below the name box, in the height that kListingHeight adds.
void ProfilePrompt::AddListing(InterfaceBuilder& ui, SceneObject* body) {
    ui.MakeLabel(ui.Place("ProfileListedLabel", body, {0.5f, 1}, {-90, -470}, {620, 80}), "profile.listed",
                 36, Colour::White(), Text::Align::Left);
    Toggle* listed = ui.MakeSwitch("ProfileListed", body, {0.5f, 1}, {320, -470});
    // The starting state is set before the handler is attached, so showing it is not reported as a
    // change.
    listed->SetIsOnWithoutNotify(isListed());
    // The handler keeps its own copy of listedChanged, so a later SetListing does not alter a
    // panel already open.
    listed->onValueChanged = [changed = listedChanged](Toggle& toggle) { changed(toggle.IsOn()); };
    ui.MakeLabel(ui.Place("ProfileListedHint", body, {0.5f, 1}, {0, -575}, {820, 110}), "profile.listedHint",
                 30, Colour{1, 1, 1, 0.7f});
}

void ProfilePromptPanel::Answer(std::optional<std::string> name) {
    if (!reply) {
        return;
    }
    // Emptying reply before the panel is destroyed makes the OnDestroy that follows return at the
    // check above. The callback runs last and from a local, so it needs nothing of this component
    // by then.
    auto answer = std::exchange(reply, nullptr);
    GetObject().SetActive(false);
    GetEngine().Destroy(&GetObject());
    answer(std::move(name));
}

void ProfilePromptPanel::Submit() {
    // A name that is empty after cleaning leaves the prompt open for another try.
    std::string name = field ? LocalGameServices::CleanName(field->Value()) : std::string();
    if (!name.empty()) {
        Answer(name);
    }
}

void ProfilePromptPanel::Cancel() {
    Answer(std::nullopt);
}

void ProfilePromptPanel::OnFrame() {
    // The back key closes the prompt, not the game.
    if (Input* input = GetEngine().GetSystem<Input>(); input && input->TakeBackPress()) {
        Cancel();
    }
}

void ProfilePromptPanel::OnDestroy() {
    Answer(std::nullopt); // gone with its scene: nobody was named
}

void ProfilePrompt::Ask(std::function<void(std::optional<std::string>)> reply) {
    if (SceneObject* open = panel.Get()) {
        if (auto* earlier = open->GetComponent<ProfilePromptPanel>()) {
            // The earlier caller gets its empty answer before the new panel is built, so no
            // request is left waiting.
            earlier->Cancel();
        }
    }
    InterfaceBuilder ui(engine);
    Canvas* canvas = ui.MakeCanvas("ProfilePrompt", kSortOrder);
    panel = &canvas->GetObject();
    auto* answer = panel->AddComponent<ProfilePromptPanel>();
    answer->reply = std::move(reply);
    // Half a listing is not offered: without both functions the sheet stays 720 high, with them it
    // is 240 + 720 = 960.
    bool listing = isListed && listedChanged;
    InterfaceBuilder::Panel sheet =
        ui.MakePanel("ProfilePromptPanel", panel.Get(), {900, listing ? kListingHeight + 720 : 720});
    SceneObject* body = sheet.body;
    ui.MakeLabel(ui.Place("ProfileTitle", body, {0.5f, 1}, {0, -100}, {820, 90}), "profile.title", 52,
                 Colour::White(), Text::Align::Centre, true);
    ui.MakeLabel(ui.Place("ProfileHint", body, {0.5f, 1}, {0, -190}, {820, 70}), "profile.hint", 36,
                 Colour{1, 1, 1, 0.7f});
    RectTransform* box = ui.Place("ProfileName", body, {0.5f, 1}, {0, -320}, {760, 120});
    ui.MakeImage(box, Colour{1, 1, 1, 0.12f}, 24);
    auto* field = box->GetObject().AddComponent<TextField>();
    field->maxCharacters = LocalGameServices::kMaxNameLength;
    field->placeholder = LocalizationManager::Localize("profile.placeholder");
    field->display = ui.MakeText(ui.Fill("ProfileNameText", &box->GetObject(), 20), "", 44, Colour::White(),
                                 Text::Align::Left);
    field->display->takesTouches = false;
    field->display->wrap = false;
    Ref<ProfilePromptPanel> owner(answer);
    // The handler ignores the text it is passed and looks the panel up when called, so the field
    // and the OK button share the check in Submit.
    field->onSubmit = [owner](const std::string&) {
        if (ProfilePromptPanel* p = owner.Get()) {
            p->Submit();
        }
    };
    answer->field = field;
    if (listing) {
        AddListing(ui, body);
    }
    // Both buttons are anchored to the sheet's bottom edge, so the taller sheet needs no other
    // offsets for them.
    Button* ok = ui.MakeButton("ProfileOk", body, {0.5f, 0}, {200, 110}, {340, 120}, "profile.ok",
                               InterfaceBuilder::Cyan(), 44);
    ok->Bind(answer, &ProfilePromptPanel::Submit);
    Button* cancel = ui.MakeButton("ProfileCancel", body, {0.5f, 0}, {-200, 110}, {340, 120},
                                   "profile.cancel", Colour{1, 1, 1, 0.9f}, 44);
    cancel->Bind(answer, &ProfilePromptPanel::Cancel);
    field->Focus();
    sheet.root->GetComponent<CanvasGroup>()->firstFocus = ok; // a gamepad's A confirms the name typed
    sheet.anim->SetTrigger(GameNames::kShowPanel);
}

} // namespace zintor
