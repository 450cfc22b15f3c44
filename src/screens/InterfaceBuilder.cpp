/*
 * Assembles the interface from scene objects: a maker creates an object or takes its rectangle,
 * adds the components that draw it and answer touches, and hands back the part that the caller
 * goes on to wire. Place and Fill lie under nearly all of it, the first for a fixed size, the
 * second for a rectangle that follows its parent. Controls are built up from MakeImage and
 * MakeLabel, and a panel from a backdrop, a card in the safe area and an animation controller with
 * show and hide triggers. Controls leave here with a press sound but no action.
 */
#include "screens/InterfaceBuilder.h"

#include "platform/core/Engine.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "presentation/SFXManager.h"
#include "rules/GameNames.h"
#include "screens/CanvasShapeFit.h"
#include "screens/UISafeArea.h"
#include "settings/LocalizationManager.h"
#include "settings/LocalizedText.h"

namespace zintor {

namespace {
// Every control answers a press with its effect, through whichever effect player the scene has.
std::function<void()> PressSound(SoundEffect effect) {
    // The effect player is looked up at the moment of the press, not when the control is built, so
    // the order in which the two are created does not matter. Without a player the press is
    // silent.
    return [effect] {
        if (SFXManager* sfx = SFXManager::instance.Get()) {
            sfx->PlaySound(effect);
        }
    };
}
} // namespace

namespace {
// Halfway between matching the width and the height: a portrait phone and a wide desktop window both keep
// the whole interface on screen.
constexpr float kPortraitMatch = 0.5f;
} // namespace

// The portrait match goes to the canvas and to its CanvasShapeFit, because the fitter works the
// match out again on each frame and must start from the same number.
Canvas* InterfaceBuilder::MakeCanvas(const std::string& name, int sortOrder) {
    SceneObject* root = engine.CreateObject(name);
    root->AddComponent<RectTransform>();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    canvas->matchWidthOrHeight = kPortraitMatch;
    root->AddComponent<CanvasShapeFit>()->portraitMatch = kPortraitMatch;
    return canvas;
}

// Gives the scale that a canvas from MakeCanvas gets on a screen of this size, without needing one
// to exist. It has to use the same reference and kPortraitMatch as MakeCanvas, or the two drift
// apart.
float InterfaceBuilder::ScreenCanvasScale(int width, int height) {
    // MatchFor needs a height of at least 1, so a screen without any area gets the neutral scale
    // 1.
    if (width < 1 || height < 1) {
        return 1;
    }
    Vector2 reference{Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    float match = CanvasShapeFit::MatchFor(width, height, reference, kPortraitMatch);
    return Canvas::ScaleFactor(reference, match, width, height);
}

SceneObject* InterfaceBuilder::SafeArea(Canvas* canvas) {
    return SafeArea(&canvas->GetObject());
}

// The area is a child of fullScreen, not a change to it: what is placed under the returned object
// keeps clear of the notch, while what is placed directly under fullScreen can still reach the
// edges.
SceneObject* InterfaceBuilder::SafeArea(SceneObject* fullScreen) {
    SceneObject* area = &Fill(fullScreen->Name() + " SafeArea", fullScreen)->GetObject();
    area->AddComponent<UISafeArea>();
    return area;
}

// The anchor is a fraction of the parent with y pointing up, and the position is an offset from it
// in canvas units. FramePanel's title, at anchor {0.5, 1} and position {0, -80}, sits 80 units
// below the middle of the card's top edge.
RectTransform* InterfaceBuilder::Place(const std::string& name, SceneObject* parent, Vector2 anchor,
                                       Vector2 position, Vector2 size) {
    RectTransform* rect = engine.CreateObject(name, parent)->AddComponent<RectTransform>();
    rect->Place(anchor, position, size);
    return rect;
}

// The margin is the same on all four sides. A caller that needs uneven ones calls Stretch again on
// the result, as MakeButton does for its label.
RectTransform* InterfaceBuilder::Fill(const std::string& name, SceneObject* parent, float margin) {
    RectTransform* rect = engine.CreateObject(name, parent)->AddComponent<RectTransform>();
    rect->Stretch(margin, margin, margin, margin);
    return rect;
}

// Shows the value exactly as given, so it suits numbers and names; wording that depends on the
// language goes through MakeLabel.
Text* InterfaceBuilder::MakeText(RectTransform* rect, const std::string& value, float size, Colour colour,
                                 Text::Align align, bool bold) {
    Text* text = rect->GetObject().AddComponent<Text>();
    text->SetText(value);
    text->fontSize = size;
    text->colour = colour;
    text->align = align;
    text->verticalAlign = Text::VerticalAlign::Middle;
    text->bold = bold;
    return text;
}

// The image takes touches as it is made. Makers that lay one over a control clear takesTouches on
// the returned image, so that the press reaches the control beneath. A corner radius of half the
// height gives a pill, or a disc when the rectangle is square.
Image* InterfaceBuilder::MakeImage(RectTransform* rect, Colour colour, float cornerRadius) {
    Image* image = rect->GetObject().AddComponent<Image>();
    image->colour = colour;
    image->cornerRadius = cornerRadius;
    return image;
}

// Takes a localisation key, not wording. The text is translated here so that the label reads
// correctly from the start, and the key stays beside it in a LocalizedText.
Text* InterfaceBuilder::MakeLabel(RectTransform* rect, const std::string& key, float size, Colour colour,
                                  Text::Align align, bool bold) {
    Text* text = MakeText(rect, LocalizationManager::Localize(key), size, colour, align, bold);
    rect->GetObject().AddComponent<LocalizedText>()->key = key;
    return text;
}

Button* InterfaceBuilder::MakeButton(const std::string& name, SceneObject* parent, Vector2 anchor,
                                     Vector2 position, Vector2 size, const std::string& labelKey,
                                     Colour colour, float labelSize) {
    RectTransform* rect = Place(name, parent, anchor, position, size);
    // The pill sits on the same object as the Button and is the surface that takes the press.
    MakeImage(rect, colour, size.y * 0.5f);
    Button* button = rect->GetObject().AddComponent<Button>();
    button->onAnyPress = PressSound(SoundEffect::ButtonPress);
    // The label keeps clear of the pill's rounded ends (a quarter of its height each side), however
    // large the text is set.
    RectTransform* label = Fill(name + " Label", &rect->GetObject());
    label->Stretch(size.y * 0.25f, 0, size.y * 0.25f, 0);
    // A label size of 0 or less means 42% of the button's height: the 110 high Close button of
    // FramePanel gets a text size of 46.2 and side margins of 27.5.
    MakeLabel(label, labelKey, labelSize > 0 ? labelSize : size.y * 0.42f, Ink(), Text::Align::Centre, true);
    return button;
}

// Only the disc on the button's own object takes touches; ring, icon and label are layers over it
// that let them through. All measures scale with the diameter: at 200 the icon is 84 across and 24
// above the centre, the label 160 by 40 and 48 below it, with text of size 30.
Button* InterfaceBuilder::MakeIconButton(const std::string& name, SceneObject* parent, Vector2 anchor,
                                         Vector2 position, float diameter, const std::string& labelKey,
                                         Colour colour, const OverlayTexture* ring,
                                         const OverlayTexture* icon) {
    RectTransform* rect = Place(name, parent, anchor, position, {diameter, diameter});
    SceneObject* object = &rect->GetObject();
    MakeImage(rect, Colour{Ink().r, Ink().g, Ink().b, 0.88f}, diameter * 0.5f);
    Button* button = object->AddComponent<Button>();
    button->onAnyPress = PressSound(SoundEffect::ButtonPress);
    Image* glow = MakeImage(Fill(name + " Ring", object), colour);
    glow->texture = ring;
    glow->takesTouches = false;
    Image* picture = MakeImage(Place(name + " Icon", object, {0.5f, 0.5f}, {0, diameter * 0.12f},
                                     {diameter * 0.42f, diameter * 0.42f}),
                               colour);
    picture->texture = icon;
    picture->takesTouches = false;
    MakeLabel(Place(name + " Label", object, {0.5f, 0.5f}, {0, -diameter * 0.24f},
                    {diameter * 0.8f, diameter * 0.2f}),
              labelKey, diameter * 0.15f, colour, Text::Align::Centre, true)
        ->takesTouches = false;
    return button;
}

AnimationController* InterfaceBuilder::FadeInOut(SceneObject* target, const std::string& showTrigger,
                                                 const std::string& hideTrigger, float seconds,
                                                 bool realTime) {
    // The fade drives the alpha of the target's CanvasGroup, so one must exist; a group that the
    // target already has is kept along with its settings.
    if (!target->GetComponent<CanvasGroup>()) {
        target->AddComponent<CanvasGroup>();
    }
    AnimationController* anim = target->AddComponent<AnimationController>();
    // Real time keeps the fade running while the game's scaled time is slowed or stopped.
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
    // Each key holds a pair of numbers; for the group alpha the first one counts and the second
    // stays 0. The target grows from 85% to full size while it fades in.
    anim->AddState({GameNames::kShownState,
                    seconds,
                    false,
                    {{ref, AnimatedProperty::GroupAlpha, {{0, {0, 0}, Ease::Out}, {seconds, {1, 0}}}, true},
                     {ref, AnimatedProperty::Scale, {{0, {0.85f, 0.85f}, Ease::Out}, {seconds, {1, 1}}}}},
                    {}});
    // Hiding fades without shrinking, and ends at alpha 0 in this state: no trigger set up here
    // leads back to kHiddenState.
    anim->AddState({GameNames::kHidingState,
                    seconds,
                    false,
                    {{ref, AnimatedProperty::GroupAlpha, {{0, {1, 0}, Ease::In}, {seconds, {0, 0}}}, true}},
                    {}});
    anim->AddTransition(showTrigger, GameNames::kShownState);
    anim->AddTransition(hideTrigger, GameNames::kHidingState);
    return anim;
}

// The root covers the canvas and carries the group and the controller, so both backdrop and card
// belong to one fade. Callers put their content under panel.body and drive the panel through
// panel.anim.
InterfaceBuilder::Panel InterfaceBuilder::MakePanel(const std::string& name, SceneObject* canvasRoot,
                                                    Vector2 bodySize, bool realTime) {
    constexpr float kShowSeconds = 0.3f;
    constexpr float kHideSeconds = 0.25f;
    constexpr float kSlide = 90; // canvas units the body rises as it shows
    Panel panel;
    RectTransform* root = Fill(name, canvasRoot);
    panel.root = &root->GetObject();
    // The builder remembers each panel root it makes, in the order of making.
    panels.push_back(panel.root);
    // The keys move a focus through the card's controls; a panel is opened by the player, so the focus
    // comes onto it at once (a panel that comes up by itself says otherwise).
    auto* group = root->GetObject().AddComponent<CanvasGroup>();
    group->navigable = true;
    group->focusOnOpen = true;
    // The backdrop is an image that takes touches: nothing behind an open panel can be pressed.
    panel.backdrop = MakeImage(Fill(name + " Backdrop", panel.root), Colour{0.02f, 0.01f, 0.08f, 0.8f});
    // The card stands in the safe area (clear of a notch and a home bar); the backdrop covers everything.
    RectTransform* body = Place(name + " Body", SafeArea(panel.root), {0.5f, 0.5f}, {0, 0}, bodySize);
    MakeImage(body, PanelColour(), 56);
    panel.body = &body->GetObject();

    AnimationController* anim = root->GetObject().AddComponent<AnimationController>();
    anim->updateMode =
        realTime ? AnimationController::UpdateMode::RealTime : AnimationController::UpdateMode::ScaledTime;
    // The alpha is animated on the whole panel, but position and scale on the card alone: a
    // backdrop that moved or shrank would uncover the edges of the screen.
    Ref<SceneObject> whole(panel.root), card(panel.body);
    anim->AddState({GameNames::kHiddenState,
                    0,
                    false,
                    {{whole, AnimatedProperty::GroupAlpha, {{0, {0, 0}, Ease::Step}}}},
                    {}});
    // The card rises from 90 units below and ends at {0, 0}, the position that Place gave it
    // above. A card placed elsewhere would need other end values here and in the hiding state.
    anim->AddState(
        {GameNames::kShownState,
         kShowSeconds,
         false,
         {{whole, AnimatedProperty::GroupAlpha, {{0, {0, 0}, Ease::Out}, {kShowSeconds, {1, 0}}}, true},
          {card, AnimatedProperty::Position, {{0, {0, -kSlide}, Ease::Out}, {kShowSeconds, {0, 0}}}},
          {card, AnimatedProperty::Scale, {{0, {0.94f, 0.94f}, Ease::Out}, {kShowSeconds, {1, 1}}}}},
         {}});
    // Leaving is quicker and shorter than arriving: 0.25 s against 0.3 s, and a drop of 45 units,
    // half the rise.
    anim->AddState(
        {GameNames::kHidingState,
         kHideSeconds,
         false,
         {{whole, AnimatedProperty::GroupAlpha, {{0, {1, 0}, Ease::In}, {kHideSeconds, {0, 0}}}, true},
          {card,
           AnimatedProperty::Position,
           {{0, {0, 0}, Ease::In}, {kHideSeconds, {0, -kSlide * 0.5f}}},
           true}},
         {}});
    // Panels share these two trigger names, so a trigger has to be set on the controller of the
    // panel that is meant. FadeInOut lets its caller choose the names instead.
    anim->AddTransition(GameNames::kShowPanel, GameNames::kShownState);
    anim->AddTransition(GameNames::kHidePanel, GameNames::kHidingState);
    panel.anim = anim;
    return panel;
}

// Title and Close button hang from the card's top and bottom edges, 80 units in, so they follow
// the card at any height. The returned button has its press sound only; the caller attaches the
// closing.
Button* InterfaceBuilder::FramePanel(SceneObject* body, const std::string& titleKey) {
    MakeLabel(Place(body->Name() + " Title", body, {0.5f, 1}, {0, -80}, {880, 100}), titleKey, 64, Cyan(),
              Text::Align::Centre, true);
    return MakeButton(body->Name() + " Close", body, {0.5f, 0}, {0, 80}, {420, 110}, "panel.close",
                      Colour{1, 1, 1, 0.9f});
}

// The group stacks the body's children in a column and the fitter sizes the card from that column.
// The margin is added above and below, not at the sides.
void InterfaceBuilder::FitCardToContent(SceneObject* body, float margin, float spacing) {
    auto* column = body->AddComponent<VerticalLayoutGroup>();
    column->childControlWidth = false; // each child centred at its own width
    column->paddingTop = column->paddingBottom = margin;
    column->spacing = spacing;
    body->AddComponent<ContentSizeFitter>();
}

// States a width and leaves the height to the object's other components; KeepSize states both.
void InterfaceBuilder::KeepWidth(SceneObject& object, float width) {
    object.AddComponent<LayoutElement>()->preferredWidth = width;
}

void InterfaceBuilder::KeepSize(SceneObject& object, Vector2 size) {
    auto* element = object.AddComponent<LayoutElement>();
    element->preferredWidth = size.x;
    element->preferredHeight = size.y;
}

Toggle* InterfaceBuilder::MakeSwitch(const std::string& name, SceneObject* parent, Vector2 anchor,
                                     Vector2 position) {
    const Vector2 size{150, 84};
    RectTransform* rect = Place(name, parent, anchor, position, size);
    SceneObject* object = &rect->GetObject();
    MakeImage(rect, Colour{1, 1, 1, 0}, size.y * 0.5f); // takes the touch for both looks; a pill, ringed so
    Toggle* toggle = object->AddComponent<Toggle>();
    toggle->onAnyPress = PressSound(SoundEffect::TogglePress);
    // Builds one complete look, a pill with its knob, and is run once for on and once for off.
    // Neither part takes touches, so that the invisible image on the switch itself gets the press
    // whichever look is showing.
    auto look = [&](const char* lookName, Colour track, float knobX) {
        RectTransform* pill = Fill(name + lookName, object);
        MakeImage(pill, track, size.y * 0.5f)->takesTouches = false;
        RectTransform* knob = Place(name + lookName + " Knob", &pill->GetObject(), {0.5f, 0.5f}, {knobX, 0},
                                    {size.y - 14, size.y - 14});
        MakeImage(knob, Colour::White(), (size.y - 14) * 0.5f)->takesTouches = false;
        return &pill->GetObject();
    };
    // The knob's centre stops half a height short of the pill's end: 75 - 42 puts it at 33 to the
    // right for on and 33 to the left for off. With a knob 70 across, that leaves a rim of 7
    // units.
    toggle->onLook = look(" On", Cyan(), size.x * 0.5f - size.y * 0.5f);
    toggle->offLook = look(" Off", Colour{1, 1, 1, 0.22f}, -(size.x * 0.5f - size.y * 0.5f));
    return toggle;
}

Toggle* InterfaceBuilder::MakeChoice(const std::string& name, SceneObject* parent, Vector2 anchor,
                                     Vector2 position, Vector2 size, const std::string& labelKey) {
    RectTransform* rect = Place(name, parent, anchor, position, size);
    SceneObject* object = &rect->GetObject();
    MakeImage(rect, Colour{1, 1, 1, 0.1f}, size.y * 0.5f);
    Toggle* toggle = object->AddComponent<Toggle>();
    // Pressing the choice that is already on leaves it on, so a group cannot be emptied by a
    // press. Nothing here switches the other choices off; that is left to the caller.
    toggle->pressSwitchesOff = false;
    toggle->onAnyPress = PressSound(SoundEffect::TogglePress);
    RectTransform* on = Fill(name + " On", object);
    MakeImage(on, Colour::FromBytes(120, 70, 230), size.y * 0.5f)->takesTouches = false;
    toggle->onLook = &on->GetObject();
    RectTransform* label = Fill(name + " Label", object);
    label->Stretch(size.y * 0.25f, 8, size.y * 0.25f, 8); // clear of the rounded ends
    MakeLabel(label, labelKey, size.y * 0.4f, Colour::White(), Text::Align::Centre, true);
    // Comes after onLook is set, so that the coloured fill matches the off state from the start,
    // and without notifying, since no player made this change.
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

std::vector<Ref<SceneObject>> InterfaceBuilder::MakeSwatchRow(const std::string& name, SceneObject* parent,
                                                              Vector2 anchor, Vector2 position,
                                                              const std::vector<Colour>& colours,
                                                              const OverlayTexture* ring) {
    constexpr float kSwatch = 104;
    constexpr float kRing = 146;
    constexpr float kPitch = 148;
    // The row is as wide as its swatches at their pitch: four colours give 592 units. An empty
    // list gives a row of width 0 and an empty result.
    RectTransform* row = Place(name, parent, anchor, position, {kPitch * colours.size(), kRing});
    std::vector<Ref<SceneObject>> swatches;
    for (size_t i = 0; i < colours.size(); ++i) {
        // Centres the swatches on the row: with four colours the centres fall at -222, -74, 74 and
        // 222. The pitch of 148 leaves 2 units between the 146 wide rings of two neighbours.
        float x = (static_cast<float>(i) - (colours.size() - 1) * 0.5f) * kPitch;
        // Swatch objects are named from "1", while the returned vector counts from 0: the object
        // named "3" is swatches[2].
        RectTransform* swatch =
            Place(std::to_string(i + 1), &row->GetObject(), {0.5f, 0.5f}, {x, 0}, {kSwatch, kSwatch});
        MakeImage(swatch, colours[i], kSwatch * 0.5f);
        swatch->GetObject().AddComponent<Button>()->onAnyPress = PressSound(SoundEffect::SwatchPick);
        RectTransform* marker =
            Place(name + " Marker", &swatch->GetObject(), {0.5f, 0.5f}, {0, 0}, {kRing, kRing});
        Image* markerImage = MakeImage(marker, Colour::White());
        markerImage->texture = ring;
        markerImage->takesTouches = false;
        // Each swatch carries its own ring, hidden at first; showing the one on the picked swatch
        // is up to the caller.
        marker->GetObject().SetActive(false);
        swatches.emplace_back(&swatch->GetObject());
    }
    return swatches;
}

} // namespace zintor
