// Fitting the interface to the screen: the safe area, wide screens, scrolling panels' layout.
#include "harness/TestWorld.h"
#include "platform/core/Screen.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "screens/DeviceScreenSimulator.h"
#include "screens/DisableUILayout.h"
#include "screens/ScreenSizeChecker.h"
#include "screens/UISafeArea.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zintor;

namespace {

// A panel with a UISafeArea on a screen of the given size. The engine owns the screen, panel and
// component; the pointers are good for as long as the world is.
struct Fitted {
    test::TestWorld world;
    Screen* screen;
    RectTransform* panel = nullptr;
    UISafeArea* fit = nullptr;

    Fitted(int width, int height, Rectangle safe) {
        screen = world.engine.AddSystem(std::make_unique<Screen>(width, height));
        // The screen and its safe area are in place before the scene is built, because the first
        // fit is made during the build.
        screen->SetSafeArea(safe);
        world.Build([&] {
            SceneObject* object = world.engine.CreateObject("SafePanel");
            panel = object->AddComponent<RectTransform>();
            // Anchors and offsets that differ from any fitted result, so the tests can tell a
            // value that was replaced from one left alone.
            panel->Set({0.2f, 0.2f}, {0.8f, 0.8f}, {7, 7}, {3, 3});
            fit = object->AddComponent<UISafeArea>();
        });
    }
};

TEST(UISafeArea, TheAnchorsBecomeTheSafeAreaAsFractionsOfTheScreen) {
    struct Case {
        const char* what;
        int width, height;
        Rectangle safe;
        Vector2 min, max;
    };
    // The lower anchor is the safe area's corner over the screen's size, the upper one its far
    // corner. For the notched phone, 100 / 2000 gives 0.05 and (100 + 1800) / 2000 gives 0.95.
    const Case cases[] = {
        {"no notch", 1080, 1920, {0, 0, 1080, 1920}, {0, 0}, {1, 1}},
        {"a notched phone", 1000, 2000, {0, 100, 1000, 1800}, {0, 0.05f}, {1, 0.95f}},
        {"landscape", 2000, 1000, {100, 50, 1800, 950}, {0.05f, 0.05f}, {0.95f, 1}},
        // An empty safe area (nothing reported yet): the scene's anchors stay.
        {"empty", 1080, 1920, {0, 0, 0, 0}, {0.2f, 0.2f}, {0.8f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fitted f(c.width, c.height, c.safe);
        EXPECT_FLOAT_EQ(f.panel->anchorMin.x, c.min.x);
        EXPECT_FLOAT_EQ(f.panel->anchorMin.y, c.min.y);
        EXPECT_FLOAT_EQ(f.panel->anchorMax.x, c.max.x);
        EXPECT_FLOAT_EQ(f.panel->anchorMax.y, c.max.y);
        // Holds for the empty area too: the lower offset is cleared even when the anchors stay.
        EXPECT_EQ(f.panel->offsetMin, (Vector2{0, 0}));
        EXPECT_EQ(f.panel->offsetMax, (Vector2{3, 3})) << "the upper offset is the scene's";
    }
}

TEST(UISafeArea, AnUnchangedSafeAreaKeepsTheAnchorsButStillClearsTheOffset) {
    Fitted f(1000, 2000, {0, 100, 1000, 1800});
    f.panel->anchorMin = {0.3f, 0.3f}; // moved by something else since
    f.panel->offsetMin = {5, 5};
    // The area is the one already fitted, so the anchors are not worked out again and the moved
    // one survives. The offset is cleared on each call regardless.
    f.fit->UpdateSafeArea();
    EXPECT_FLOAT_EQ(f.panel->anchorMin.x, 0.3f);
    EXPECT_EQ(f.panel->offsetMin, (Vector2{0, 0}));
}

// A minimised window reported 0 x 0, and the division gave the panel NaN anchors for good.
TEST(UISafeArea, AResizedWindowRefitsAndAMinimisedOneIsSkipped) {
    Fitted f(1000, 2000, {0, 100, 1000, 1800});
    f.screen->Resize(0, 0);
    f.screen->SetSafeArea({0, 0, 0, 0});
    f.world.Step();
    // Called directly as well as through the frame, so both ways in must skip a screen without a
    // size.
    f.fit->UpdateSafeArea();
    EXPECT_FLOAT_EQ(f.panel->anchorMin.y, 0.05f) << "the last fit stays";
    EXPECT_FALSE(std::isnan(f.panel->anchorMax.x));
    f.screen->Resize(2000, 1000);
    f.screen->SetSafeArea({100, 0, 1800, 1000});
    // A frame alone has to notice the new size; nothing calls the fit by hand this time. The left
    // anchor becomes 100 / 2000 = 0.05.
    f.world.Step();
    EXPECT_FLOAT_EQ(f.panel->anchorMin.x, 0.05f) << "rotated: fitted again";
    EXPECT_FLOAT_EQ(f.panel->anchorMin.y, 0);
}

TEST(ScreenSizeChecker, AScreenAtLeastThePreferredWidthGetsItOneNarrowerDoesNot) {
    // The two sides of the limit: 800 equals the preferred width and counts as wide, 799 is one
    // short.
    for (int width : {800, 799}) {
        SCOPED_TRACE(width);
        test::TestWorld world;
        world.engine.AddSystem(std::make_unique<Screen>(width, 1000));
        LayoutElement* element = nullptr;
        ContentSizeFitter* fitter = nullptr;
        world.Build([&] {
            SceneObject* object = world.engine.CreateObject("Column");
            object->AddComponent<RectTransform>();
            element = object->AddComponent<LayoutElement>();
            element->preferredWidth = 300;
            // Both components start switched off, so finding them on can only be the checker's
            // work.
            element->SetEnabled(false);
            fitter = object->AddComponent<ContentSizeFitter>();
            fitter->SetEnabled(false);
            object->AddComponent<ScreenSizeChecker>()->preferredWidth = 800;
        });
        bool wide = width >= 800;
        // The wide screen overwrites the element's own width of 300 with the checker's 800; the
        // narrow one leaves it.
        EXPECT_EQ(element->preferredWidth, wide ? 800 : 300);
        EXPECT_EQ(element->Enabled(), wide);
        EXPECT_EQ(fitter->Enabled(), wide);
    }
}

struct ScrollingPanel {
    test::TestWorld world;
    SceneObject* panel = nullptr;
    VerticalLayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;

    ScrollingPanel() {
        world.Build([&] {
            panel = world.engine.CreateObject("Panel");
            panel->AddComponent<RectTransform>();
            group = panel->AddComponent<VerticalLayoutGroup>();
            fitter = panel->AddComponent<ContentSizeFitter>();
            auto* layout = panel->AddComponent<DisableUILayout>();
            layout->vertLayoutGroup = group; // no scroll view, no layout element
            layout->contSizeFitter = fitter;
            // Built closed, so the first SetActive(true) in a test is a real opening.
            panel->SetActive(false);
        });
    }
};

TEST(DisableUILayout, OpeningArrangesForATenthOfASecondOfGameTimeThenSwitchesTheLayoutOff) {
    ScrollingPanel p;
    p.panel->SetActive(true);
    // A tenth of a second is six frames at 60 a second: the layout is still on after five and off
    // after eight.
    p.world.Step(5);
    EXPECT_TRUE(p.group->Enabled());
    p.world.Step(3);
    EXPECT_FALSE(p.group->Enabled());
    EXPECT_FALSE(p.fitter->Enabled());
    // Closing takes effect at once; no frame is stepped before the checks.
    p.panel->SetActive(false);
    EXPECT_TRUE(p.group->Enabled()) << "closing switches it on again";
    EXPECT_TRUE(p.fitter->Enabled());

    // Opened while the game is frozen: the layout stays on until time runs again.
    p.world.engine.GetTime().SetScale(0);
    p.panel->SetActive(true);
    // Far more than six frames, but none of them adds game time, so the wait does not move on.
    p.world.Step(30);
    EXPECT_TRUE(p.group->Enabled());
    p.world.engine.GetTime().SetScale(1);
    p.world.Step(8);
    EXPECT_FALSE(p.group->Enabled());
}

// The switch-off asked for at an opening ran after a quick close, leaving the closed panel's layout off.
TEST(DisableUILayout, APanelClosedWithinTheTenthKeepsItsLayoutOn) {
    ScrollingPanel p;
    p.panel->SetActive(true);
    // Closed after two of the six frames, while the switch-off is still waiting.
    p.world.Step(2);
    p.panel->SetActive(false);
    // Long enough for a switch-off left pending to have run and shown itself.
    p.world.Step(20);
    EXPECT_TRUE(p.group->Enabled());
    EXPECT_TRUE(p.fitter->Enabled());
}

TEST(DeviceScreenSimulator, RemovesItselfAndCountsAsAbsentAfterItsFrame) {
    test::TestWorld world;
    DeviceScreenSimulator* simulator = nullptr;
    world.Build(
        [&] { simulator = world.engine.CreateObject("Simulator")->AddComponent<DeviceScreenSimulator>(); });
    EXPECT_EQ(DeviceScreenSimulator::instance.Get(), simulator);
    EXPECT_FLOAT_EQ(simulator->NSA_iPhoneX[0].y, 0.04187192f);
    // One frame is enough for the removal. The plain pointer must not be used after this, whereas
    // the instance reports the object as absent.
    world.Step();
    EXPECT_FALSE(DeviceScreenSimulator::instance);
}

} // namespace
