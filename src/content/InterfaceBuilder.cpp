/*
 * Builds interface objects by creating scene objects through the engine and attaching components
 * to them. Place and Fill each make a new object with a RectTransform; MakeText and MakeImage then
 * add to that same object, so the rectangle has to exist first. MakeButton chains these steps,
 * while FadeInOut works on an object that already exists. The builder holds nothing but the engine
 * reference, so later changes go through the returned pointers.
 */
#include "content/InterfaceBuilder.h"

#include "platform/core/Engine.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "run/GameNames.h"

namespace zintor {

Canvas* InterfaceBuilder::MakeCanvas(const std::string& name, int sortOrder) {
    SceneObject* root = engine.CreateObject(name);
    root->AddComponent<RectTransform>();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    // Halfway between matching the width and the height: a portrait phone and a wide desktop window both
    // keep the whole interface on screen.
    canvas->matchWidthOrHeight = 0.5f;
    return canvas;
}

RectTransform* InterfaceBuilder::Place(const std::string& name, SceneObject* parent, Vector2 anchor,
                                       Vector2 position, Vector2 size) {
    RectTransform* rect = engine.CreateObject(name, parent)->AddComponent<RectTransform>();
    rect->Place(anchor, position, size);
    return rect;
}

RectTransform* InterfaceBuilder::Fill(const std::string& name, SceneObject* parent, float margin) {
    RectTransform* rect = engine.CreateObject(name, parent)->AddComponent<RectTransform>();
    // One margin serves all four sides: 20 inside a 300 x 100 parent leaves 260 x 60.
    rect->Stretch(margin, margin, margin, margin);
    return rect;
}

Text* InterfaceBuilder::MakeText(RectTransform* rect, const std::string& value, float size, Colour colour,
                                 Text::Align align, bool bold) {
    Text* text = rect->GetObject().AddComponent<Text>();
    text->SetText(value);
    text->fontSize = size;
    text->colour = colour;
    text->align = align;
    // Set for every text rather than passed in; a caller that wants another vertical placement
    // changes it on the returned Text.
    text->verticalAlign = Text::VerticalAlign::Middle;
    text->bold = bold;
    return text;
}

Image* InterfaceBuilder::MakeImage(RectTransform* rect, Colour colour, float cornerRadius) {
    Image* image = rect->GetObject().AddComponent<Image>();
    image->colour = colour;
    image->cornerRadius = cornerRadius;
    return image;
}

Button* InterfaceBuilder::MakeButton(const std::string& name, SceneObject* parent, Vector2 anchor,
                                     Vector2 position, Vector2 size, const std::string& label,
                                     Colour colour) {
    RectTransform* rect = Place(name, parent, anchor, position, size);
    // Half the height as corner radius makes the ends full half circles: a button 200 high gets
    // radius 100, and its label below is 84 high.
    MakeImage(rect, colour, size.y * 0.5f);
    Button* button = rect->GetObject().AddComponent<Button>();
    // The label is a child that fills the button, so it follows the button's rectangle; the
    // picture and the Button share the parent object.
    MakeText(Fill(name + " Label", &rect->GetObject()), label, size.y * 0.42f, Colour::FromBytes(20, 18, 40),
             Text::Align::Centre, true);
    return button;
}

AnimationController* InterfaceBuilder::FadeInOut(SceneObject* target, const std::string& showTrigger,
                                                 const std::string& hideTrigger, float seconds,
                                                 bool realTime) {
    // The GroupAlpha tracks below act on this group. One already on the target is kept with its
    // settings.
    if (!target->GetComponent<CanvasGroup>()) {
        target->AddComponent<CanvasGroup>();
    }
    AnimationController* anim = target->AddComponent<AnimationController>();
    anim->updateMode =
        realTime ? AnimationController::UpdateMode::RealTime : AnimationController::UpdateMode::ScaledTime;
    Ref<SceneObject> ref(target);
    // The controller sits on the target, so the target stays active: alpha 0 hides it and lets touches
    // through.
    anim->AddState({GameNames::kHiddenState,
                    0,
                    false,
                    {{ref, AnimatedProperty::GroupAlpha, {{0, {0, 0}, Ease::Step}}}},
                    {}});
    anim->AddState({GameNames::kShownState,
                    seconds,
                    false,
                    {{ref, AnimatedProperty::GroupAlpha, {{0, {0, 0}, Ease::Out}, {seconds, {1, 0}}}, true},
                     {ref, AnimatedProperty::Scale, {{0, {0.85f, 0.85f}, Ease::Out}, {seconds, {1, 1}}}}},
                    {}});
    // Only alpha runs back. Scale has no track here, as showing starts it from 0.85 again.
    anim->AddState({GameNames::kHidingState,
                    seconds,
                    false,
                    {{ref, AnimatedProperty::GroupAlpha, {{0, {1, 0}, Ease::In}, {seconds, {0, 0}}}, true}},
                    {}});
    // Neither trigger leads to the hidden state: once shown, the target is hidden by the end of
    // the hiding state, which also leaves alpha at 0.
    anim->AddTransition(showTrigger, GameNames::kShownState);
    anim->AddTransition(hideTrigger, GameNames::kHidingState);
    return anim;
}

} // namespace zintor
