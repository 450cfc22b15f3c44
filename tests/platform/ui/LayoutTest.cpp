/*
 * Checks where interface rectangles end up, first as plain anchor arithmetic and then in whole
 * scenes. A scene test builds its objects inside UIWorld::Build, calls Step to run the layout, and
 * only then reads LayoutRect, ScreenRect or the draw list; a change made after a Step shows in the
 * rectangles after the next one. Expected values assume y pointing up and a 1080 by 1920 reference
 * canvas. The list tests share ScrollingList, whose paddings, spacing and row heights their
 * expected numbers are worked out from.
 */
#include "ui/UIWorld.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SimulatedDevice.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// The small tolerance absorbs float rounding from scales and screen shares. EXPECT rather than
// ASSERT lets one failure report all four numbers.
void ExpectRect(const Rectangle& expected, const Rectangle& actual, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

TEST(RectTransformArithmetic, AnchorsAndOffsetsResolveInsideTheParent) {
    struct Case {
        const char* name;
        Rectangle parent;
        Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
        Rectangle expected;
    };
    // Each corner is the parent's origin plus anchor times parent size plus offset. For the offset
    // parent, x runs from 100 + 0.25 * 400 = 200 to 100 + 0.75 * 400 = 400, and y from 200 + 10 =
    // 210 to 200 + 200 - 10 = 390, giving 200 by 180. The last case shows that crossed offsets are
    // not clamped: 0 - 10 stays a size of -10.
    const Case cases[] = {
        {"stretch", {0, 0, 1080, 1920}, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretch with insets",
         {0, 0, 1080, 1920},
         {0, 0},
         {1, 1},
         {20, 30},
         {-40, -50},
         {20, 30, 1020, 1840}},
        {"point at the centre",
         {0, 0, 1000, 2000},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {-100, -50},
         {100, 50},
         {400, 950, 200, 100}},
        {"top strip", {0, 0, 1000, 2000}, {0, 1}, {1, 1}, {0, -300}, {0, 0}, {0, 1700, 1000, 300}},
        {"inside an offset parent",
         {100, 200, 400, 400},
         {0.25f, 0},
         {0.75f, 0.5f},
         {0, 10},
         {0, -10},
         {200, 210, 200, 180}},
        {"offsets past the anchors give a negative size",
         {0, 0, 100, 100},
         {0, 0},
         {0, 0},
         {10, 10},
         {0, 0},
         {10, 10, -10, -10}},
    };
    for (const Case& c : cases) {
        ExpectRect(c.expected,
                   RectTransform::Resolve(c.parent, c.anchorMin, c.anchorMax, c.offsetMin, c.offsetMax),
                   c.name);
    }
}

TEST(RectTransformArithmetic, SizeAndPositionEditsKeepThePivotOrTheSize) {
    UIWorld world;
    RectTransform* rect = nullptr;
    world.Build([&] {
        SceneObject* canvas = world.MakeCanvas();
        rect = world.MakeRect("Panel", canvas);
        // Anchor and pivot are both the lower-right corner, so the right edge lies at 1080 - 100 =
        // 980 and the left one at 680.
        rect->Place({1, 0}, {-100, 200}, {300, 100}, {1, 0});
    });
    world.Step();
    ExpectRect({1080 - 100 - 300, 200, 300, 100}, rect->LayoutRect(), "placed from the lower-right anchor");
    // With the pivot on the right edge, halving the width has to move the left edge from 680 to
    // 830 and leave 980 alone.
    rect->SetSizeDelta({150, 50});
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{-100, 200})) << "resizing keeps the pivot in place";
    rect->SetAnchoredPosition({-10, 20});
    EXPECT_EQ(rect->SizeDelta(), (Vector2{150, 50})) << "moving keeps the size";
    // Stretch leaves the pivot from Place as it was, at the bottom. The height set next therefore
    // grows from the lower edge, giving y = 0 and not a band centred in the parent.
    rect->Stretch();
    rect->SetHeight(600);
    world.Step();
    ExpectRect({0, 0, 1080, 600}, rect->LayoutRect(),
               "height set against the parent with the pivot at the bottom");
}

TEST(CanvasScale, FollowsWidthHeightOrABlend) {
    struct Case {
        int width, height;
        float match, expected;
    };
    // Match 0 uses width / 1080 and match 1 uses height / 1920. The blend works on ratios: 2160 by
    // 960 has factors 2 and 0.5, which balance to 1 at match 0.5, where a plain average would give
    // 1.25. A screen of no size gives 1, so a scale of zero does not spread into the layout.
    const Case cases[] = {
        {1080, 1920, 0, 1},
        {540, 960, 0, 0.5f},
        {540, 960, 1, 0.5f},
        {1080, 960, 0, 1},
        {1080, 960, 1, 0.5f},
        {2160, 960, 0.5f, 1},
        {1125, 2436, 0, 1125.0f / 1080},
        {0, 0, 0, 1},
    };
    Canvas canvas;
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(c.width, c.height), c.expected, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

TEST(CanvasScale, ScreenRectsArePixelsAndScaleAboutThePivot) {
    UIWorld world(540, 960);
    RectTransform* panel = nullptr;
    RectTransform* child = nullptr;
    world.Build([&] {
        SceneObject* canvas = world.MakeCanvas();
        panel = world.MakeRect("Panel", canvas);
        panel->Place({0.5f, 0.5f}, {0, 0}, {400, 200});
        child = world.MakeRect("Child", &panel->GetObject());
        child->Stretch(0, 0, 200, 0); // the left half of the panel
    });
    world.Step();
    // The canvas scale is 540 / 1080 = 0.5, so 400 by 200 units become 200 by 100 pixels around
    // the screen centre (270, 480).
    ExpectRect({170, 430, 200, 100}, panel->ScreenRect(), "half the reference size on half the screen");
    // Place was given no pivot, so the default centre stays at (270, 480) while the panel shrinks
    // to 100 by 50.
    panel->GetObject().GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    world.Step();
    ExpectRect({220, 455, 100, 50}, panel->ScreenRect(), "scaled about its centre");
    ExpectRect({220, 455, 50, 50}, child->ScreenRect(), "children follow the scale");
    // The canvas scale and the panel's own scale multiply: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(child->PixelsPerUnit(), 0.25f);
}

TEST(CanvasGroups, AFadedOutPanelKeepsItsLayoutAndIsLaidOutAgainTheFrameItShows) {
    UIWorld world;
    CanvasGroup* group = nullptr;
    RectTransform* label = nullptr;
    world.Build([&] {
        SceneObject* canvas = world.MakeCanvas();
        RectTransform* panel = world.MakeRect("Panel", canvas);
        panel->Stretch();
        group = panel->GetObject().AddComponent<CanvasGroup>();
        label = world.MakeRect("Label", &panel->GetObject());
        label->Place({0, 0}, {100, 100}, {50, 50});
        label->GetObject().AddComponent<Image>();
    });
    world.Step();
    // The image is the only thing drawn, so the quad count tells directly whether the panel shows.
    ASSERT_EQ(world.drawList->quads.size(), 1u);
    group->alpha = 0;
    // Moved in the same frame as the fade, so the next Step must still lay the label out once: 300
    // less half of 50 is 275.
    label->Place({0, 0}, {300, 300}, {50, 50});
    world.Step();
    EXPECT_TRUE(world.drawList->quads.empty()) << "nothing of a faded-out panel is drawn";
    ExpectRect({275, 275, 50, 50}, label->LayoutRect(), "laid out once as it is made ready to show");
    label->Place({0, 0}, {500, 500}, {50, 50});
    // Several frames pass, so a layout that was merely delayed by one frame would be caught as
    // well.
    world.Step(3);
    EXPECT_TRUE(world.drawList->quads.empty());
    ExpectRect({275, 275, 50, 50}, label->LayoutRect(), "then its latest layout stays while it is faded out");
    group->alpha = 0.5f;
    // One Step must both lay out the pending move, 500 - 25 = 475, and draw it, or the first
    // visible frame would show the old place.
    world.Step();
    ExpectRect({475, 475, 50, 50}, label->LayoutRect(), "laid out again as soon as it shows");
    ASSERT_EQ(world.drawList->quads.size(), 1u);
    EXPECT_FLOAT_EQ(world.drawList->quads[0].colour.a, 0.5f);
}

TEST(SafeArea, APanelAnchoredToTheSafeAreaCoversItExactly) {
    struct Case {
        int width, height;
        const char* device;
        Rectangle expected;
    };
    // In pixels the portrait area starts 102 up and is 2202 tall, which leaves 132 at the top. In
    // landscape 132 is left free on both sides and 63 at the bottom, while the top edge is
    // reached.
    const Case cases[] = {
        {1125, 2436, "iphonex", {0, 0.04187192f * 2436, 1125, 0.9039409f * 2436}},
        {2436, 1125, "iphonex", {0.054187194f * 2436, 0.056f * 1125, 0.89162564f * 2436, 0.944f * 1125}},
        {540, 960, "none", {0, 0, 540, 960}},
    };
    for (const Case& c : cases) {
        UIWorld world(c.width, c.height);
        std::string error;
        // The device has to be applied before SafeArea is read below, since the anchors are
        // computed from it once.
        ASSERT_TRUE(SimulatedDevice::Apply(c.device, *world.screen, error)) << error;
        RectTransform* panel = nullptr;
        world.Build([&] {
            panel = world.MakeRect("SafePanel", world.MakeCanvas());
            panel->Stretch();
        });
        // The fitting a safe-area component does: anchors are the safe area's shares of the screen.
        Rectangle r = world.screen->SafeArea();
        float w = float(c.width), h = float(c.height);
        // Anchors are shares of the parent, so the canvas scale drops out and zero offsets are
        // enough. In portrait the lower anchor is 102 / 2436, about 0.042.
        panel->Set({r.x / w, r.y / h}, {r.XMax() / w, r.YMax() / h}, {0, 0}, {0, 0});
        world.Step();
        ExpectRect(c.expected, panel->ScreenRect(), c.device + std::string(" ") + std::to_string(c.width));
    }
}

TEST(SafeArea, ASimulatedDeviceFollowsResizesAndUnknownNamesAreRefused) {
    Screen screen(1125, 2436);
    std::string error;
    ASSERT_TRUE(SimulatedDevice::Apply("iphonex", screen, error));
    // The simulation stays attached to the screen and picks its shares by orientation: the left
    // margin is 0 in portrait and 132 pixels after this resize.
    screen.Resize(2436, 1125);
    EXPECT_NEAR(screen.SafeArea().x, 0.054187194f * 2436, 1e-3f) << "landscape shares after a rotation";
    EXPECT_FALSE(SimulatedDevice::Apply("nokia", screen, error));
    EXPECT_NE(error.find("nokia"), std::string::npos);
    // "none" must drop the earlier device and give back the whole screen, at its present size and
    // not the one it was created with.
    ASSERT_TRUE(SimulatedDevice::Apply("none", screen, error));
    EXPECT_EQ(screen.SafeArea(), (Rectangle{0, 0, 2436, 1125}));
}

// A scrolling list as the credits and how-to-play panels use it: viewport, content with a fitter and
// a vertical layout group, rows with fixed heights.
struct ScrollingList {
    // Nothing here deletes these pointers. They belong to the scene, so the tests declare the
    // world before the list and it outlives them.
    ScrollView* view = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    VerticalLayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
    std::vector<RectTransform*> rows;

    // Builds without stepping, so a test can still change the group or a row before the first
    // layout. Rows are appended, so a list is meant to be built once.
    void Build(UIWorld& world, int count) {
        world.Build([&] {
            SceneObject* canvas = world.MakeCanvas();
            viewport = world.MakeRect("Viewport", canvas);
            viewport->Place({0.5f, 0.5f}, {0, 0}, {800, 1000});
            viewport->GetObject().AddComponent<Image>();
            view = viewport->GetObject().AddComponent<ScrollView>();
            content = world.MakeRect("Content", &viewport->GetObject());
            // Pinned to the viewport's top edge and as wide as it; the height of 10 is only a
            // start that the fitter replaces.
            content->Set({0, 1}, {1, 1}, {0, -10}, {0, 0});
            // With the pivot on the top edge the content grows downwards when fitted, so the first
            // row stays at the top.
            content->pivot = {0.5f, 1};
            group = content->GetObject().AddComponent<VerticalLayoutGroup>();
            // Top and bottom differ, so swapping them would move the rows even though the total
            // height stayed right.
            group->paddingTop = 20;
            group->paddingBottom = 30;
            group->paddingLeft = group->paddingRight = 40;
            group->spacing = 10;
            fitter = content->GetObject().AddComponent<ContentSizeFitter>();
            for (int i = 0; i < count; ++i) {
                RectTransform* row = world.MakeRect("Row", &content->GetObject());
                row->GetObject().AddComponent<LayoutElement>()->preferredHeight = 200;
                row->GetObject().AddComponent<Image>();
                rows.push_back(row);
            }
        });
        view->content = content;
    }
};

TEST(LayoutGroups, StackChildrenAndFitTheContentToThem) {
    UIWorld world;
    ScrollingList list;
    list.Build(world, 3);
    // The hidden middle row must take its spacing with it, leaving one gap of 10 and not two.
    list.rows[1]->GetObject().SetActive(false);
    world.Step();
    Rectangle viewport = list.viewport->LayoutRect();
    EXPECT_FLOAT_EQ(list.content->LayoutRect().height, 20 + 200 + 10 + 200 + 30)
        << "inactive rows take no room";
    // The rows are 800 - 2 * 40 = 720 wide. The third row's lower edge is 20 + 200 + 10 + 200 =
    // 430 below the viewport's top, written here as 20 + 410.
    ExpectRect({viewport.x + 40, viewport.YMax() - 20 - 200, 720, 200}, list.rows[0]->LayoutRect(),
               "first row");
    ExpectRect({viewport.x + 40, viewport.YMax() - 20 - 410, 720, 200}, list.rows[2]->LayoutRect(),
               "third row");

    // Switched off, the layout components leave everything where they put it.
    list.group->SetEnabled(false);
    list.fitter->SetEnabled(false);
    // Bringing the row back would raise the height to 670 if either component still ran; with both
    // off it must stay 460.
    list.rows[1]->GetObject().SetActive(true);
    world.Step();
    EXPECT_FLOAT_EQ(list.content->LayoutRect().height, 460);
    ExpectRect({viewport.x + 40, viewport.YMax() - 20 - 410, 720, 200}, list.rows[2]->LayoutRect(), "kept");
    list.group->SetEnabled(true);
    list.fitter->SetEnabled(true);
    world.Step();
    EXPECT_FLOAT_EQ(list.content->LayoutRect().height, 20 + 3 * 200 + 2 * 10 + 30);
}

TEST(LayoutGroups, ChildrenThatKeepTheirWidthTakeTheirPreferredOneFromTheFirstLayout) {
    UIWorld world;
    ScrollingList list;
    list.Build(world, 2);
    // Set before the first Step, and only one Step follows, so the widths must be right at once
    // and not settle a frame later.
    list.group->childControlWidth = false;
    list.rows[0]->GetObject().GetComponent<LayoutElement>()->preferredWidth = 500;
    list.rows[1]->GetObject().GetComponent<LayoutElement>()->preferredWidth = 300;
    world.Step();
    Rectangle viewport = list.viewport->LayoutRect();
    // The free width is split evenly: (720 - 500) / 2 = 110 here and (720 - 300) / 2 = 210 for the
    // second row.
    ExpectRect({viewport.x + 40 + 110, viewport.YMax() - 20 - 200, 500, 200}, list.rows[0]->LayoutRect(),
               "centred in the 720 between the paddings");
    ExpectRect({viewport.x + 40 + 210, viewport.YMax() - 20 - 410, 300, 200}, list.rows[1]->LayoutRect(),
               "second row");
}

TEST(ScrollViews, DragScrollsAndPositionOneIsTheTop) {
    UIWorld world;
    ScrollingList list;
    list.Build(world, 10); // 20 + 2000 + 90 + 30 = 2140 tall in a 1000 viewport
    world.Step(2);
    // The range is the content beyond the viewport, 2140 - 1000. Offset runs from 0 at the top to
    // 1140 at the bottom, while the position runs the other way, from 1 to 0.
    EXPECT_FLOAT_EQ(list.view->ScrollRange(), 1140);
    EXPECT_FLOAT_EQ(list.view->VerticalPosition(), 1);
    float topBefore = list.rows[0]->LayoutRect().YMax();

    Vector2 centre = list.viewport->ScreenRect().Centre();
    world.input->PointerDown(0, centre);
    // Press, move and release each get their own Step, so the view meets them as separate frames,
    // as in a real drag.
    world.Step();
    // Moving up by 300 reveals rows further down, so the position falls to about 1 - 300 / 1140 =
    // 0.74.
    world.input->PointerMove(0, {centre.x, centre.y + 300});
    world.Step();
    world.input->PointerUp(0, {centre.x, centre.y + 300});
    world.Step();
    EXPECT_GT(list.view->Offset(), 299) << "the content follows the finger up";
    EXPECT_LT(list.view->VerticalPosition(), 1);
    // The rows must move by exactly the offset the view reports, whatever glide the release added.
    EXPECT_NEAR(list.rows[0]->LayoutRect().YMax() - topBefore, list.view->Offset(), 1e-3f);

    world.Step(120); // any glide ends inside the range
    EXPECT_LE(list.view->Offset(), list.view->ScrollRange());
    list.view->SetVerticalPosition(0);
    world.Step();
    EXPECT_FLOAT_EQ(list.view->Offset(), 1140) << "0 shows the bottom";
    list.view->SetVerticalPosition(1);
    world.Step();
    EXPECT_FLOAT_EQ(list.view->Offset(), 0);
    EXPECT_FLOAT_EQ(list.rows[0]->LayoutRect().YMax(), topBefore);
}

TEST(ScrollViews, ContentIsClippedToTheViewportForDrawingAndTouches) {
    UIWorld world;
    ScrollingList list;
    list.Build(world, 10);
    world.Step(2);
    Rectangle viewport = list.viewport->ScreenRect();
    // The tenth row starts 20 + 9 * 210 = 1910 below the viewport's top, which is 910 below its
    // bottom edge.
    Rectangle hidden = list.rows[9]->ScreenRect();
    ASSERT_LT(hidden.YMax(), viewport.y) << "the last row starts out below the viewport";
    // The point is inside the row's own rectangle but outside the viewport, and the viewport
    // decides.
    EXPECT_FALSE(world.ui->IsOverInterface(hidden.Centre()));
    // The row may be left out of the draw list or be in it with the viewport as its clip; both
    // keep it off the screen.
    for (const OverlayQuad& quad : world.drawList->quads) {
        if (quad.rect == hidden) {
            EXPECT_EQ(quad.clip, viewport);
        }
    }
}

} // namespace
