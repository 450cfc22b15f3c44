// F3's overlay of frame figures in a real window (SDL_VIDEODRIVER=offscreen, Mesa's GL).
#include "platform/app/StatsOverlay.h"
#include "harness/GlErrors.h"
#include "harness/TestWorld.h"
#include "platform/app/SdlApp.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UISystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string>

using namespace zintor;

namespace {

class StatsOverlayTest : public ::testing::Test {
protected:
    StatsOverlayTest() {
        UISystem::AddTo(world.engine);
        SdlSettings settings;
        settings.width = 360;
        settings.height = 240;
        app = std::make_unique<SdlApp>(world.engine, settings);
        // A white background, so the overlay's dark box and light text both show.
        Camera* camera = world.engine.CreateObject("Camera")->AddComponent<Camera>();
        camera->clearColour = Colour::White();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void PressF3() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F3;
        SDL_PushEvent(&e);
    }
    /// Of the pixels in the window's top-left corner (a quarter of its width, a fifth of its height):
    /// how many are dark, and how many are lighter than the box but not white (the text).
    struct Corner {
        int dark = 0, text = 0;
    };
    Corner LookAtCorner() {
        int w = app->DrawableWidth(), h = app->DrawableHeight();
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(world.engine.GetSystem<RenderWorld>()->ReadScreen({0, 0, float(w), float(h)}, rgb));
        Corner corner;
        for (int row = 0; row < h / 5; ++row) {
            for (int col = 0; col < w / 4; ++col) {
                const uint8_t* p = &rgb[(size_t(row) * size_t(w) + size_t(col)) * 3];
                corner.dark += p[0] < 100 && p[1] < 100 && p[2] < 100;
                corner.text += p[1] > 150 && p[0] < 250 && p[1] > p[2];
            }
        }
        return corner;
    }
    void TearDown() override { EXPECT_EQ(test::GlErrorsReadBack(), "") << "GL errors while drawing"; }
    test::TestWorld world;
    std::unique_ptr<SdlApp> app;
};

TEST_F(StatsOverlayTest, F3ShowsTheFrameFiguresOverTheWindowAndHidesThemAgain) {
    app->Step();
    EXPECT_FALSE(app->Overlay().Visible());
    Corner before = LookAtCorner();
    EXPECT_EQ(before.dark, 0) << "hidden: the background only";

    PressF3();
    for (int i = 0; i < 3; ++i) {
        app->Step();
    }
    ASSERT_TRUE(app->Overlay().Visible());
    Corner shown = LookAtCorner();
    EXPECT_GT(shown.dark, 500) << "the box";
    EXPECT_GT(shown.text, 20) << "the text on it";

    // The lines show the figures the window measured, as --stats would print them.
    FrameStats::Summary figures = app->Stats().Summarise();
    const auto& lines = app->Overlay().Lines();
    EXPECT_EQ(std::string(lines[0].data()).rfind("frame ms p50 ", 0), 0u) << lines[0].data();
    EXPECT_EQ(std::string(lines[1].data()).rfind("CPU ms", 0), 0u) << lines[1].data();
    EXPECT_NE(std::string(lines[2].data()).find("allocations/frame"), std::string::npos);
    double shownMb = 0;
    ASSERT_EQ(std::sscanf(lines[3].data(), "peak memory %lf MB", &shownMb), 1) << lines[3].data();
    EXPECT_GT(shownMb, 1.0);
    // Shown to a tenth of a megabyte, so the text may round up past the figure it was read from.
    EXPECT_LE(shownMb, figures.peakResidentMb + 0.05) << "read at a refresh, before this summary";
    EXPECT_GE(figures.frames, 3u);

    // Once its text is made, showing it does not allocate frame by frame: only a text longer than any
    // before may grow a buffer.
    int framesThatAllocated = 0;
    for (int i = 0; i < 2 * StatsOverlay::kRefreshFrames; ++i) {
        app->Step();
        framesThatAllocated += app->Stats().Latest().allocations > 0;
    }
    EXPECT_LE(framesThatAllocated, 2);

    PressF3();
    app->Step();
    EXPECT_FALSE(app->Overlay().Visible());
    EXPECT_EQ(LookAtCorner().dark, 0) << "hidden again";
}

} // namespace
