/*
 * Feeds pointer and key events into a whole UI world and checks what comes out: handler calls, the
 * state of the controls and the quads drawn. An input call only hands over an event; a world step
 * then delivers it, updates the controls and fills the draw list, so checks on presses, focus or
 * drawing come after a step. Fixture holds one button and one toggle bound to a component that
 * records calls, and MenuAndPanel holds two groups lying over each other that both take the key
 * focus. Tests build their own worlds, so the recorded counts start at zero.
 */
#include "ui/UIWorld.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

using namespace zintor;
using namespace zintor::test;

namespace {

// A scene component whose operations controls are bound to, as the menus' handlers are.
class Handlers : public Component {
public:
    int clicks = 0;
    // One entry for each call of PressedWith, whether the value was fixed when the button was
    // bound or is the new state of a toggle.
    std::vector<bool> argumentsSeen;
    // Keeps the sender along with the state it had during the call, so a test can tell a right
    // state sent by the wrong toggle, and later flips do not change the record.
    std::vector<std::pair<Toggle*, bool>> toggles;
    void Pressed() { ++clicks; }
    void PressedWith(bool value) { argumentsSeen.push_back(value); }
    void ToggleChanged(Toggle& toggle) { toggles.push_back({&toggle, toggle.IsOn()}); }
};

// The pointers refer to objects that the world owns, so they are valid only while the world lives
// and until a test destroys the object in question.
struct Fixture {
    UIWorld world;
    Handlers* handlers = nullptr;
    SceneObject* canvasObject = nullptr;
    SceneObject* panel = nullptr;
    Button* button = nullptr;
    Image* buttonImage = nullptr;
    Toggle* toggle = nullptr;
    SceneObject* checkmark = nullptr;

    // Button at the screen's centre (200 x 100), toggle below it, both inside a panel.
    Fixture() {
        world.Build([&] {
            canvasObject = world.MakeCanvas();
            handlers = canvasObject->AddComponent<Handlers>();
            RectTransform* panelRect = world.MakeRect("Panel", canvasObject);
            panelRect->Stretch();
            panel = &panelRect->GetObject();
            RectTransform* b = world.MakeRect("Button", panel);
            b->Place({0.5f, 0.5f}, {0, 0}, {200, 100});
            buttonImage = b->GetObject().AddComponent<Image>();
            button = b->GetObject().AddComponent<Button>();
            button->Bind(handlers, &Handlers::Pressed);
            RectTransform* t = world.MakeRect("Toggle", panel);
            t->Place({0.5f, 0.5f}, {0, -300}, {100, 100});
            t->GetObject().AddComponent<Image>();
            toggle = t->GetObject().AddComponent<Toggle>();
            toggle->Bind(handlers, &Handlers::ToggleChanged);
            RectTransform* mark = world.MakeRect("Checkmark", &t->GetObject());
            // A margin of 20 on each side of the 100 x 100 toggle leaves a 60 x 60 mark over its
            // centre, which is just where the tests tap. The mark is drawn above the toggle's own
            // image, so it has to let touches through for the toggle to be the one that gets them.
            mark->Stretch(20, 20, 20, 20);
            mark->GetObject().AddComponent<Image>()->takesTouches = false;
            checkmark = &mark->GetObject();
            toggle->onLook = checkmark;
        });
        // One frame runs before any test code, so that the objects are laid out and drawn by the
        // time a test asks for a screen position.
        world.Step();
    }
    Vector2 ButtonCentre() const {
        return button->GetObject().GetComponent<RectTransform>()->ScreenRect().Centre();
    }
    Vector2 ToggleCentre() const {
        return toggle->GetObject().GetComponent<RectTransform>()->ScreenRect().Centre();
    }
};

TEST(Toggles, NotifyOnlyOnAChangeAndNeverWithoutNotify) {
    Fixture f;
    ASSERT_TRUE(f.toggle->IsOn());
    f.toggle->SetIsOn(true);
    EXPECT_TRUE(f.handlers->toggles.empty()) << "setting the state it has is no change";
    f.toggle->SetIsOn(false);
    ASSERT_EQ(f.handlers->toggles.size(), 1u);
    EXPECT_EQ(f.handlers->toggles[0], (std::pair<Toggle*, bool>{f.toggle, false}))
        << "the handler gets the toggle";
    EXPECT_FALSE(f.checkmark->ActiveSelf()) << "the on look hides while off";
    // The toggle is off here, so each of the three calls is a real change, and the list still
    // holds one entry. The last call leaves it on, which the hidden-panel check below needs:
    // switching it off there has to be a change.
    f.toggle->SetIsOnWithoutNotify(true);
    f.toggle->SetIsOnWithoutNotify(false);
    f.toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(f.handlers->toggles.size(), 1u);
    EXPECT_TRUE(f.checkmark->ActiveSelf());

    // The settings panel is set up while it is hidden: toggles there still notify.
    f.panel->SetActive(false);
    f.toggle->SetIsOn(false);
    EXPECT_EQ(f.handlers->toggles.size(), 2u);
}

// The toggle starts on. The first tap turns it off and the second on again, which makes two
// notifications; the third meets pressSwitchesOff set to false, so neither the state nor the count
// moves.
TEST(Toggles, APressFlipsAndNotifiesUnlessItMayNotSwitchOff) {
    Fixture f;
    f.world.Tap(f.ToggleCentre());
    ASSERT_EQ(f.handlers->toggles.size(), 1u);
    EXPECT_FALSE(f.toggle->IsOn());
    f.world.Tap(f.ToggleCentre());
    EXPECT_TRUE(f.toggle->IsOn());
    f.toggle->pressSwitchesOff = false;
    f.world.Tap(f.ToggleCentre());
    EXPECT_TRUE(f.toggle->IsOn());
    EXPECT_EQ(f.handlers->toggles.size(), 2u);

    f.toggle->Bind(f.handlers, &Handlers::PressedWith);
    // pressSwitchesOff holds back presses only: code may still switch the toggle off, and the
    // newly bound handler hears of it.
    f.toggle->SetIsOn(false);
    EXPECT_EQ(f.handlers->argumentsSeen, std::vector<bool>{false}) << "a handler may take the new state";
}

TEST(Buttons, InvokeOnlyWhenATouchThatBeganOnThemEndsOnThem) {
    struct Case {
        const char* name;
        Vector2 from, to;
        int clicks;
    };
    Vector2 centre{540, 960};
    Vector2 outside{540, 1500};
    // The button reaches 100 to each side of its centre and 50 up and down, so an offset of 99 and
    // -49 is one unit inside the corner. Screen y grows upwards here, which makes the smaller y
    // the lower edge.
    Vector2 edge{540 + 99, 960 - 49}; // inside, near the lower-right corner
    const Case cases[] = {
        {"pressed and released inside", centre, centre, 1},
        {"slid within the button", centre, edge, 1},
        {"released outside", centre, outside, 0},
        {"began elsewhere, released on it", outside, centre, 0},
    };
    for (const Case& c : cases) {
        // A new fixture for every case: the callback below expects no clicks so far, and a click
        // left over from an earlier case would break that.
        Fixture f;
        ASSERT_EQ(f.ButtonCentre(), centre);
        int answered = 0;
        // Runs ahead of the bound handler, hence the zero clicks expected inside it. It is called
        // for completed presses only, so its count equals the clicks in every case, also the two
        // that give none.
        f.button->onAnyPress = [&] {
            EXPECT_EQ(f.handlers->clicks, 0) << "heard before the button acts";
            ++answered;
        };
        f.world.Tap(c.from, c.to);
        EXPECT_EQ(f.handlers->clicks, c.clicks) << c.name;
        EXPECT_EQ(answered, c.clicks) << c.name;
    }
}

// No frame runs between the two pointer calls, so interface code that looked only at whether a
// finger is down at each frame would miss this touch altogether.
TEST(Buttons, APressAndReleaseBetweenTwoFramesStillCounts) {
    Fixture f;
    // Down and up between two frames: Began in one frame, Ended in the next.
    f.world.input->PointerDown(0, f.ButtonCentre());
    f.world.input->PointerUp(0, f.ButtonCentre());
    f.world.Step(2);
    EXPECT_EQ(f.handlers->clicks, 1);
}

TEST(Buttons, DisabledOrLockedByAGroupIgnorePressesAndShowTheirLooks) {
    Fixture f;
    // Finds the button's image by its exact screen rectangle, as quads carry no name. Clear stands
    // for nothing drawn, so a missing quad fails the colour checks instead of passing unnoticed.
    auto drawnColourOfButton = [&] {
        Rectangle r = f.button->GetObject().GetComponent<RectTransform>()->ScreenRect();
        for (const OverlayQuad& quad : f.world.drawList->quads) {
            if (quad.rect == r) {
                return quad.colour;
            }
        }
        return Colour::Clear();
    };
    // With red 1, green a half and blue 0 the tint shows up as a product for each channel: red
    // becomes pressed.r, green 0.5 * pressed.g, and blue stays 0. A tint that replaced the colour
    // would not give these values.
    f.buttonImage->colour = Colour(1, 0.5f, 0, 1);
    f.world.input->PointerDown(0, f.ButtonCentre());
    f.world.Step();
    Colour pressed = f.button->pressedColour;
    EXPECT_TRUE(f.button->IsHeldDown());
    EXPECT_EQ(drawnColourOfButton(), Colour(pressed.r, 0.5f * pressed.g, 0, 1)) << "tinted while held";
    f.world.input->PointerMove(0, {540, 1500});
    f.world.Step();
    EXPECT_FALSE(f.button->IsHeldDown()) << "not held once the finger slid off";
    // The finger goes up away from the button, so this press does not count, and the later checks
    // for zero clicks still hold.
    f.world.input->PointerUp(0, {540, 1500});
    f.world.Step();

    f.button->interactable = false;
    int answered = 0;
    f.button->onAnyPress = [&] { ++answered; };
    f.world.Tap(f.ButtonCentre());
    EXPECT_EQ(f.handlers->clicks, 0);
    EXPECT_EQ(answered, 0) << "a disabled button stays silent";
    // The image's own alpha is 1, so the drawn alpha is that of the disabled colour alone.
    EXPECT_FLOAT_EQ(drawnColourOfButton().a, f.button->disabledColour.a);

    f.button->interactable = true;
    // The group sits on the panel, the button's parent, so the lock has to reach the button from
    // above while the button's own interactable is true.
    CanvasGroup* group = f.panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    f.world.Tap(f.ButtonCentre());
    EXPECT_EQ(f.handlers->clicks, 0) << "a group that is not interactable locks what it holds";
    group->interactable = true;
    f.world.Tap(f.ButtonCentre());
    EXPECT_EQ(f.handlers->clicks, 1);
}

TEST(Buttons, BoundOperationsTakeTheirArgumentAndDoNothingOnceTheTargetIsGone) {
    Fixture f;
    // A button has no state to pass on, so the argument is fixed at binding time and handed over
    // with each press.
    f.button->Bind(f.handlers, &Handlers::PressedWith, false);
    f.world.Tap(f.ButtonCentre());
    EXPECT_EQ(f.handlers->argumentsSeen, std::vector<bool>{false});
    // The step lets the destruction take effect before the next tap. From here on f.handlers
    // points at a dead component, so the checks that follow read only the button.
    f.world.engine.Destroy(f.handlers);
    f.world.Step();
    f.world.Tap(f.ButtonCentre()); // must not touch the destroyed component (the sanitizer build sees it)
    EXPECT_FALSE(f.button->IsHeldDown());
}

TEST(Images, FillAmountIsClampedAndShowsThatShare) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values below 0 become 0 and those above 1 become 1. NaN needs its own case because every
    // ordered comparison with it is false, so a plain clamp could let it through; it has to end as
    // 0.
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {7, 1}, {nan, 0}};
    for (auto [given, kept] : cases) {
        Image image;
        image.SetFillAmount(given);
        EXPECT_EQ(image.FillAmount(), kept) << given;
    }

    Fixture f;
    f.buttonImage->fillMethod = Image::FillMethod::Horizontal;
    f.buttonImage->SetFillAmount(0.5f);
    f.world.Step();
    Rectangle r = f.button->GetObject().GetComponent<RectTransform>()->ScreenRect();
    // Looked up again for every check, since the quads belong to the frame last drawn and a kept
    // pointer would not survive a step. The search works on a partly filled image because the quad
    // keeps its full rectangle and the fill narrows only the clip.
    auto quadOf = [&]() -> const OverlayQuad* {
        for (const OverlayQuad& quad : f.world.drawList->quads) {
            if (quad.rect == r) {
                return &quad;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(quadOf());
    EXPECT_EQ(quadOf()->clip, (Rectangle{r.x, r.y, r.width / 2, r.height})) << "the left half shows";
    // For the 200 wide button at fill 0.5 the clip stays 100 wide, but its left edge moves from
    // r.x to r.x + 100.
    f.buttonImage->fillFromRight = true;
    f.world.Step();
    EXPECT_EQ(quadOf()->clip, (Rectangle{r.x + r.width / 2, r.y, r.width / 2, r.height}));
    f.buttonImage->fillMethod = Image::FillMethod::Radial;
    // 3 is clamped to 1, so the radial fill reaching the draw list is a full turn.
    f.buttonImage->SetFillAmount(3);
    f.world.Step();
    EXPECT_EQ(quadOf()->radialFill, 1);
    f.buttonImage->SetFillAmount(0);
    f.world.Step();
    EXPECT_EQ(quadOf(), nullptr) << "an empty fill draws nothing (a zero clip would draw everything)";
    EXPECT_TRUE(f.world.ui->IsOverInterface(r.Centre())) << "but it still takes touches";
}

TEST(HitTest, OnlyActiveControlsThatTakeTouchesOnVisibleCanvasesCount) {
    Fixture f;
    Vector2 centre = f.ButtonCentre();
    EXPECT_TRUE(f.world.input->IsOverInterface(centre)) << "installed in Input";
    EXPECT_FALSE(f.world.input->IsOverInterface({20, 20})) << "nothing there";

    // No step follows before the check: the hit test has to look at the current active state and
    // not at what the last frame laid out or drew.
    f.button->GetObject().SetActive(false);
    EXPECT_FALSE(f.world.ui->IsOverInterface(centre)) << "deactivated this frame counts at once";
    f.button->GetObject().SetActive(true);
    f.world.Step();
    f.buttonImage->takesTouches = false;
    f.world.Step();
    EXPECT_FALSE(f.world.ui->IsOverInterface(centre)) << "an image that takes no touches";
    f.buttonImage->takesTouches = true;

    // A way to make the button unreachable paired with the way to undo it. Both capture the
    // fixture by reference and work on the same objects in every row.
    struct Hide {
        const char* name;
        std::function<void()> hide, show;
    };
    CanvasGroup* group = f.panel->AddComponent<CanvasGroup>();
    const Hide hides[] = {
        {"inactive panel", [&] { f.panel->SetActive(false); }, [&] { f.panel->SetActive(true); }},
        {"disabled canvas", [&] { f.world.canvas->SetEnabled(false); },
         [&] { f.world.canvas->SetEnabled(true); }},
        {"inactive canvas", [&] { f.canvasObject->SetActive(false); },
         [&] { f.canvasObject->SetActive(true); }},
        {"faded-out group", [&] { group->alpha = 0; }, [&] { group->alpha = 1; }},
        {"group letting touches through", [&] { group->blocksTouches = false; },
         [&] { group->blocksTouches = true; }},
        {"disabled image", [&] { f.buttonImage->SetEnabled(false); },
         [&] { f.buttonImage->SetEnabled(true); }},
    };
    // All rows share one fixture, so each must put things back. The check after show proves that
    // it did; without it a later row could pass only because an earlier one left the button
    // hidden. The click count stays at 0 throughout for the same reason.
    for (const Hide& h : hides) {
        h.hide();
        f.world.Step();
        EXPECT_FALSE(f.world.ui->IsOverInterface(centre)) << h.name;
        f.world.Tap(centre);
        EXPECT_EQ(f.handlers->clicks, 0) << h.name;
        h.show();
        f.world.Step();
        EXPECT_TRUE(f.world.ui->IsOverInterface(centre)) << h.name << " shown again";
    }
}

TEST(HitTest, TheTopmostControlTakesThePress) {
    Fixture f;
    // A second recorder of the same type, so that the two counts tell which control got the press.
    Handlers* other = f.canvasObject->AddComponent<Handlers>();
    RectTransform* cover = f.world.MakeRect("Cover", f.canvasObject); // after the panel: drawn on top
    cover->Stretch();
    cover->GetObject().AddComponent<Image>()->colour = Colour(0, 0, 0, 0.5f);
    cover->GetObject().AddComponent<Button>()->Bind(other, &Handlers::Pressed);
    f.world.Step();
    f.world.Tap(f.ButtonCentre());
    EXPECT_EQ(other->clicks, 1);
    EXPECT_EQ(f.handlers->clicks, 0);

    // world.canvas stands for the newly made canvas from here on, so the sort order of -1 goes to
    // Back and not to the first canvas. Back was made last, yet it lies below, and the cover takes
    // the second press as well.
    SceneObject* second = f.world.MakeCanvas("Back");
    f.world.canvas->sortOrder = -1; // drawn below the first canvas
    RectTransform* backButton = f.world.MakeRect("BackButton", second);
    backButton->Stretch();
    backButton->GetObject().AddComponent<Image>();
    backButton->GetObject().AddComponent<Button>()->Bind(f.handlers, &Handlers::Pressed);
    f.world.Step();
    f.world.Tap(f.ButtonCentre());
    EXPECT_EQ(other->clicks, 2) << "the canvas with the higher sort order is on top";
    EXPECT_EQ(f.handlers->clicks, 0);
}

} // namespace

namespace {

// A group that must settle swallows touches and keys until it has stood fully shown that long, and a
// group on its way out takes no press at all.
TEST(CanvasGroups, AGroupTakesNoPressUntilSettledAndNoneWhileItFadesOut) {
    Fixture f;
    CanvasGroup* group = f.panel->AddComponent<CanvasGroup>();
    // At 60 frames a second 0.4 s is 24 frames. The 10 frames after the fade are too few, and the
    // 20 that follow bring it to 30, past the limit, while the finger is still down. The press is
    // refused for when it began, not for when it ended.
    group->settleSeconds = 0.4f;
    group->alpha = 0.5f; // fading in
    f.world.Step();
    f.world.Tap(f.ButtonCentre());
    EXPECT_EQ(f.handlers->clicks, 0) << "fading in";
    group->alpha = 1;
    f.world.Step(10); // shown a sixth of a second
    f.world.input->PointerDown(0, f.ButtonCentre());
    f.world.Step(20); // settles under the finger
    f.world.input->PointerUp(0, f.ButtonCentre());
    f.world.Step();
    EXPECT_EQ(f.handlers->clicks, 0) << "a touch that began before it settled presses nothing";
    EXPECT_TRUE(group->TakesPresses());
    f.world.Tap(f.ButtonCentre());
    EXPECT_EQ(f.handlers->clicks, 1);

    // With no settling time left, the fade alone can be the reason for refusing the next press.
    group->settleSeconds = 0;
    f.world.input->PointerDown(0, f.ButtonCentre());
    f.world.Step();
    // The touch begins while the group is fully shown, so this covers the release: a small drop in
    // alpha before it is enough to cancel the press.
    group->alpha = 0.9f; // on its way out
    f.world.Step();
    f.world.input->PointerUp(0, f.ButtonCentre());
    f.world.Step();
    EXPECT_EQ(f.handlers->clicks, 1) << "a panel fading out takes no press";
}

// Nothing has the focus until an arrow key moves it onto a control of the navigable panel; it goes in
// reading order, wraps round, and the tap key presses the control it is on.
TEST(KeyFocus, ArrowKeysMoveThroughAPanelInReadingOrderAndTheTapKeyPressesTheFocusedControl) {
    UIWorld world;
    std::vector<std::string> pressed;
    std::vector<Button*> buttons;
    world.Build([&] {
        SceneObject* canvas = world.MakeCanvas();
        RectTransform* panel = world.MakeRect("Panel", canvas);
        panel->Stretch();
        panel->GetObject().AddComponent<CanvasGroup>()->navigable = true;
        // Built out of reading order: a row of two at the bottom, one above them.
        struct Place {
            const char* name;
            Vector2 at;
        };
        for (Place p :
             {Place{"BottomRight", {200, -300}}, Place{"Top", {0, 300}}, Place{"BottomLeft", {-200, -300}}}) {
            RectTransform* r = world.MakeRect(p.name, &panel->GetObject());
            r->Place({0.5f, 0.5f}, p.at, {300, 120});
            r->GetObject().AddComponent<Image>();
            Button* b = r->GetObject().AddComponent<Button>();
            // Takes its own copy of the name, since p is gone after each round, and refers to the
            // list outside, which collects presses in order.
            b->onClick = [&pressed, name = std::string(p.name)] { pressed.push_back(name); };
            buttons.push_back(b);
        }
    });
    world.Step();
    auto focusName = [&] {
        const Selectable* f = world.ui->FocusedControl();
        return f ? f->GetObject().Name() : std::string("none");
    };
    world.input->TapKeyPressed();
    world.Step();
    EXPECT_TRUE(pressed.empty()) << "the tap key presses nothing before an arrow key";
    EXPECT_EQ(focusName(), "none");
    // Reading order is Top, BottomLeft, BottomRight. Down and Right go to the next control, Up and
    // Left to the one before. The first Down finds no focus and lands on Top, the fourth move
    // wraps from the last control to the first, and the fifth wraps back.
    const std::vector<std::pair<Input::Direction, const char*>> moves = {
        {Input::Direction::Down, "Top"},         {Input::Direction::Right, "BottomLeft"},
        {Input::Direction::Down, "BottomRight"}, {Input::Direction::Down, "Top"},
        {Input::Direction::Up, "BottomRight"},   {Input::Direction::Left, "BottomLeft"},
    };
    for (auto [direction, expected] : moves) {
        world.input->DirectionPressed(direction);
        world.Step();
        EXPECT_EQ(focusName(), expected);
    }
    // The list is in building order, not reading order, so index 2 is BottomLeft, where the last
    // move ended.
    EXPECT_TRUE(buttons[2]->HasFocus());
    world.input->TapKeyPressed();
    world.Step();
    EXPECT_EQ(pressed, std::vector<std::string>{"BottomLeft"});
    buttons[2]->interactable = false;
    world.Step();
    EXPECT_EQ(focusName(), "none") << "the focus leaves a control that can no longer be pressed";
}

} // namespace

namespace {

// A menu that takes the focus on its main action, and a panel that can open over it.
struct MenuAndPanel {
    UIWorld world;
    std::vector<std::string> pressed;
    CanvasGroup* menu = nullptr;
    CanvasGroup* panel = nullptr;
    Image* cover = nullptr;
    std::map<std::string, Button*> buttons;

    MenuAndPanel() {
        world.Build([&] {
            SceneObject* canvas = world.MakeCanvas();
            // Menu, panel and cover are made in this order under one canvas, and later siblings
            // are drawn over earlier ones. The covering that the tests rely on comes from this
            // order.
            menu = Group("Menu", canvas);
            AddButton("Settings", &menu->GetObject(), {0, 300});
            // Play is the lower of the two buttons, so finding the focus on it shows that
            // firstFocus was obeyed and not the reading order.
            menu->firstFocus = AddButton("Play", &menu->GetObject(), {0, -300});
            panel = Group("Panel", canvas);
            // Alpha is what opens and closes the panel in these tests: 0 keeps it closed from the
            // start, and 1 opens it.
            panel->alpha = 0;
            world.MakeRect("Backdrop", &panel->GetObject())->Stretch();
            // Child 0 is the backdrop as long as it is made before the buttons. Being first also
            // puts it beneath them, so it covers the menu but not Close and Other.
            panel->GetObject().GetTransform().Child(0)->GetObject().AddComponent<Image>();
            AddButton("Close", &panel->GetObject(), {0, 200});
            AddButton("Other", &panel->GetObject(), {0, -200});
            RectTransform* coverRect = world.MakeRect("Cover", canvas);
            coverRect->Stretch();
            cover = coverRect->GetObject().AddComponent<Image>();
            cover->GetObject().SetActive(false);
        });
        world.Step();
    }
    CanvasGroup* Group(const char* name, SceneObject* parent) {
        RectTransform* r = world.MakeRect(name, parent);
        r->Stretch();
        auto* group = r->GetObject().AddComponent<CanvasGroup>();
        group->navigable = true;
        group->focusOnOpen = true;
        return group;
    }
    Button* AddButton(const char* name, SceneObject* parent, Vector2 at) {
        RectTransform* r = world.MakeRect(name, parent);
        r->Place({0.5f, 0.5f}, at, {400, 120});
        // Half of the height of 120, which rounds the ends fully into a pill.
        r->GetObject().AddComponent<Image>()->cornerRadius = 60;
        Button* b = r->GetObject().AddComponent<Button>();
        // Captures this, so a MenuAndPanel must stay where it was built; a copy would have buttons
        // that report to the first one's list.
        b->onClick = [this, n = std::string(name)] { pressed.push_back(n); };
        // Names are the keys, so two buttons of the same name would leave only the later one
        // within reach of the tests.
        buttons[name] = b;
        return b;
    }
    std::string Focus() const {
        const Selectable* f = world.ui->FocusedControl();
        return f ? f->GetObject().Name() : std::string("none");
    }
    /// The ring in this frame's quads: an outline round the focused control.
    const OverlayQuad* Ring() const {
        // An outline above 0 marks the ring. The pointer leads into the current draw list and must
        // be used before the next step.
        for (const OverlayQuad& q : world.drawList->quads) {
            if (q.outline > 0) {
                return &q;
            }
        }
        return nullptr;
    }
    void Key(Input::Direction direction) {
        world.input->DirectionPressed(direction);
        world.Step();
    }
    void TapKey() {
        world.input->TapKeyPressed();
        world.Step();
    }
};

// A menu or a panel the player opens takes the focus on its main action; when a panel over it closes
// the focus goes back where it was; a ring shows it, round the control.
TEST(KeyFocus, AnOpenedPanelTakesTheFocusOnItsMainActionAndGivesItBackWhenItCloses) {
    MenuAndPanel f;
    EXPECT_EQ(f.Focus(), "Play") << "the menu's first focus, not the first control from the top";
    const OverlayQuad* ring = f.Ring();
    ASSERT_NE(ring, nullptr);
    Rectangle play = f.buttons["Play"]->GetObject().GetComponent<RectTransform>()->ScreenRect();
    // The four comparisons are strict: the ring has to stand outside the button on every side, not
    // on its edge.
    EXPECT_LT(ring->rect.x, play.x);
    EXPECT_GT(ring->rect.XMax(), play.XMax());
    EXPECT_LT(ring->rect.y, play.y);
    EXPECT_GT(ring->rect.YMax(), play.YMax());
    EXPECT_GT(ring->cornerRadius, 0) << "round like the pill it rings";
    EXPECT_EQ(f.buttons["Play"]->LookTint(true), f.buttons["Play"]->normalColour)
        << "the pill keeps its colour";

    f.Key(Input::Direction::Down);
    EXPECT_EQ(f.Focus(), "Settings") << "down from the last control wraps round to the first";
    f.panel->alpha = 1;
    f.world.Step();
    EXPECT_EQ(f.Focus(), "Close") << "no first focus given: the first control from the top";
    // Close is first in the panel, so Up wraps to its last control, Other.
    f.Key(Input::Direction::Up);
    EXPECT_EQ(f.Focus(), "Other") << "only the panel's controls: the menu's lie under its backdrop";
    f.TapKey();
    EXPECT_EQ(f.pressed, std::vector<std::string>{"Other"});
    // The focus was moved to Settings before the panel opened, so getting Settings back, and not
    // Play, shows that the place was remembered and the menu did not open afresh.
    f.panel->alpha = 0;
    f.world.Step();
    EXPECT_EQ(f.Focus(), "Settings") << "back where it was before the panel opened";

    f.panel->alpha = 1;
    f.world.Step();
    // The panel was left on Other, so Close here means that a closed panel's own last focus is
    // dropped.
    EXPECT_EQ(f.Focus(), "Close") << "opened again, it starts afresh";
}

// A touch or click hides the ring; the next key shows it and does nothing else; a control under a
// cover cannot take the focus.
TEST(KeyFocus, ATouchHidesTheRingAndTheNextKeyOnlyShowsItAgain) {
    MenuAndPanel f;
    // A point near the corner, away from the buttons, so the tap does nothing but change from keys
    // to touch.
    f.world.Tap({30, 30}); // on nothing
    EXPECT_FALSE(f.world.ui->FocusShown());
    EXPECT_EQ(f.Ring(), nullptr);
    EXPECT_FALSE(f.buttons["Play"]->HasFocus());
    f.TapKey();
    EXPECT_TRUE(f.pressed.empty()) << "a key with the ring hidden presses nothing";
    EXPECT_TRUE(f.world.ui->FocusShown());
    EXPECT_NE(f.Ring(), nullptr);
    f.world.Tap({30, 30});
    // With the ring showing, this key would wrap from Play to Settings. Here it is used up by
    // bringing the ring back, and the next tap key presses Play.
    f.Key(Input::Direction::Down);
    EXPECT_EQ(f.Focus(), "Play") << "nor does it move the focus";
    f.TapKey();
    EXPECT_EQ(f.pressed, std::vector<std::string>{"Play"});

    // The cover is an image stretched over the whole canvas and above the menu, which is enough to
    // make the controls beneath it unreachable for keys too.
    f.cover->GetObject().SetActive(true);
    f.world.Step();
    EXPECT_EQ(f.Focus(), "none") << "covered, the menu's controls cannot be reached";
    f.TapKey();
    EXPECT_EQ(f.pressed.size(), 1u);
}

} // namespace
