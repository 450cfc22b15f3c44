/*
 * Renders a settings-style panel in software and checks sampled pixels, so layout, draw list and
 * colours are tested together. SamplePanel builds the scene and keeps the few pointers the test
 * samples; a Step then lays it out and fills the draw list, which OverlayRasteriser paints onto a
 * plain background. The test turns the elements' ScreenRects into pixel positions and compares
 * what it finds there with the constants below. Running at two screen sizes shows that the same
 * canvas numbers hold at half and full scale.
 */
#include "harness/ScratchFolder.h"
#include "ui/OverlayRasteriser.h"
#include "ui/UIWorld.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zintor;
using namespace zintor::test;

namespace {

// These colours lie further apart than the tolerance in Near, so a sampled pixel tells which layer
// is on top.
const Colour kBackground = Colour::FromBytes(24, 16, 48);
const Colour kPanel = Colour::FromBytes(40, 32, 84);
const Colour kTimer = Colour::FromBytes(255, 200, 40);
const Colour kTrack = Colour::FromBytes(70, 60, 120);
const Colour kCheck = Colour::FromBytes(80, 230, 160);

// The look of a settings panel: a title, a paragraph, a draining timer and two toggles.
struct SamplePanel {
    Image* timer = nullptr;
    RectTransform* timerRect = nullptr;
    Toggle* on = nullptr;
    Toggle* off = nullptr;
    RectTransform* title = nullptr;

    // Only builds; the caller must Step the world before reading any rectangle or quad.
    explicit SamplePanel(UIWorld& world) {
        world.Build([&] {
            SceneObject* canvas = world.MakeCanvas();
            RectTransform* panel = world.MakeRect("Panel", canvas);
            // Leaves 920 by 1320 of the 1080 by 1920 canvas, the space the numbers below are
            // measured in.
            panel->Stretch(80, 300, 80, 300);
            Image* back = panel->GetObject().AddComponent<Image>();
            back->colour = kPanel;
            back->cornerRadius = 48;

            title = world.MakeRect("Title", &panel->GetObject());
            // Hangs from the panel's top edge: from 60 to 200 below it, 140 tall and 920 - 120 =
            // 800 wide.
            title->Set({0, 1}, {1, 1}, {60, -200}, {-60, -60});
            Text* heading = title->GetObject().AddComponent<Text>();
            heading->SetText("Ustawienia");
            heading->fontSize = 96;
            heading->bold = true;
            heading->align = Text::Align::Centre;

            RectTransform* body = world.MakeRect("Body", &panel->GetObject());
            body->Set({0, 1}, {1, 1}, {60, -520}, {-60, -240});
            Text* paragraph = body->GetObject().AddComponent<Text>();
            paragraph->SetText("Zażółć gęślą jaźń. Dotknij ekranu, gdy rura jest na środku, a kulka potoczy "
                               "się dalej.");
            paragraph->fontSize = 52;

            timerRect = world.MakeRect("Timer", &panel->GetObject());
            // 80 tall, so the corner radius of 40 set below makes fully round ends.
            timerRect->Set({0, 0.5f}, {1, 0.5f}, {60, 40}, {-60, 120});
            Image* track = timerRect->GetObject().AddComponent<Image>();
            track->colour = kTrack;
            track->cornerRadius = 40;
            RectTransform* fill = world.MakeRect("Fill", &timerRect->GetObject());
            // The fill covers the track exactly, so the fill amount alone decides where the track
            // shows through.
            fill->Stretch();
            timer = fill->GetObject().AddComponent<Image>();
            timer->colour = kTimer;
            timer->cornerRadius = 40;
            timer->fillMethod = Image::FillMethod::Horizontal;
            timer->SetFillAmount(0.5f);

            on = MakeToggle(world, &panel->GetObject(), "Muzyka", -250);
            off = MakeToggle(world, &panel->GetObject(), "Dźwięki", -420);
        });
        // The other toggle keeps its default state, which the test expects to be on, so just this
        // one is switched.
        off->SetIsOnWithoutNotify(false);
    }

    // The y is the row's centre measured from the parent's middle, and a row is 140 tall. Rows at
    // -250 and -420 therefore leave a gap of 30.
    static Toggle* MakeToggle(UIWorld& world, SceneObject* parent, const char* label, float y) {
        RectTransform* row = world.MakeRect(label, parent);
        row->Set({0, 0.5f}, {1, 0.5f}, {60, y - 70}, {-60, y + 70});
        RectTransform* box = world.MakeRect("Box", &row->GetObject());
        // The centre sits 70 in from the row's right end and the box is 140 wide, so their right
        // edges meet.
        box->Place({1, 0.5f}, {-70, 0}, {140, 140});
        Image* frame = box->GetObject().AddComponent<Image>();
        frame->colour = kTrack;
        frame->cornerRadius = 28;
        Toggle* toggle = box->GetObject().AddComponent<Toggle>();
        RectTransform* mark = world.MakeRect("Checkmark", &box->GetObject());
        // An inset of 28 leaves an 84-wide mark in the middle of the box, so a sample at the box's
        // centre hits the mark when on and the frame when off.
        mark->Stretch(28, 28, 28, 28);
        Image* check = mark->GetObject().AddComponent<Image>();
        check->colour = kCheck;
        check->cornerRadius = 20;
        toggle->onLook = &mark->GetObject();
        RectTransform* text = world.MakeRect("Label", &row->GetObject());
        // Stops 180 short of the right end: 140 for the box and 40 of air.
        text->Stretch(0, 0, 180, 0);
        Text* name = text->GetObject().AddComponent<Text>();
        name->SetText(label);
        name->fontSize = 64;
        name->verticalAlign = Text::VerticalAlign::Middle;
        return toggle;
    }
};

// Colours hold 0 to 1 and pixels 0 to 255, so each channel is scaled and rounded first. A target
// of 200 accepts 197 to 203; alpha is not compared.
bool Near(OverlayRasteriser::Rgb a, Colour b) {
    auto close = [](int v, float c) { return std::abs(v - int(c * 255 + 0.5f)) <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

TEST(SamplePanel, ReadsWellAtHalfAndFullResolution) {
    for (auto [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        UIWorld world(width, height);
        SamplePanel sample(world);
        world.Step();
        OverlayRasteriser image(width, height, kBackground);
        image.Draw(world.drawList->quads);
        test::ScratchFolder folder("ui-sample");
        std::string path =
            (folder.path / ("ui_sample_" + std::to_string(width) + "x" + std::to_string(height) + ".png"))
                .string();
        ASSERT_TRUE(image.WritePng(path)) << path;

        Rectangle timer = sample.timerRect->ScreenRect();
        // Fractions are cut off to whole pixels. At is given y as ScreenRect has it, with no flip.
        auto at = [&](float fx, float fy) { return image.At(int(fx), int(fy)); };
        // The quarter points lie in the middle of each half, clear of the fill's edge and of the
        // rounded ends.
        EXPECT_TRUE(Near(at(timer.x + timer.width * 0.25f, timer.Centre().y), kTimer)) << "filled half";
        EXPECT_TRUE(Near(at(timer.x + timer.width * 0.75f, timer.Centre().y), kTrack)) << "drained half";

        // The Toggle sits on the box and not on the row, so this is the centre of the box.
        auto centreOf = [&](Toggle* t) {
            return t->GetObject().GetComponent<RectTransform>()->ScreenRect().Centre();
        };
        EXPECT_TRUE(Near(at(centreOf(sample.on).x, centreOf(sample.on).y), kCheck)) << "on shows its mark";
        EXPECT_TRUE(Near(at(centreOf(sample.off).x, centreOf(sample.off).y), kTrack)) << "off does not";

        // Crisp text: the title's glyphs have fully covered pixels, not only a grey blur.
        Rectangle title = sample.title->ScreenRect();
        int solid = 0;
        for (int y = int(title.y); y < int(title.YMax()); ++y) {
            for (int x = int(title.x); x < int(title.XMax()); ++x) {
                // A match adds 1. The heading sets no colour, so the test relies on white as the
                // default.
                solid += Near(image.At(x, y), Colour::White());
            }
        }
        // The limit is a share of the title's area, so it fits both sizes: about 3360 pixels at
        // full size and 840 at half.
        EXPECT_GT(solid, int(title.width * title.height * 0.03f)) << path;
    }
}

} // namespace
