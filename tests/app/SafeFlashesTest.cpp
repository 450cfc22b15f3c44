// Flashing measured on what a player sees: real frames of the game drawn with OpenGL (under
// SDL_VIDEODRIVER=offscreen), read back one by one.
#include "harness/FlashMeter.h"
#include "harness/GameProcess.h"
#include "harness/GlErrors.h"
#include "harness/ScratchFolder.h"
#include "platform/app/SdlApp.h"
#include "platform/render/RenderWorld.h"
#include "rules/GameEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace zintor;
using namespace zintor::test;

namespace {

constexpr int kWidth = 180, kHeight = 320;

/// Frames of size kWidth x kHeight, the share `covered` of their rows in one colour, the rest in
/// another; the colours swap every `half` seconds, 1/60 s a frame, for three seconds.
FlashMeter Blinking(double half, double covered, const uint8_t on[3], const uint8_t off[3]) {
    FlashMeter meter(kWidth, kHeight);
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int frame = 0; frame < 180; ++frame) {
        double time = frame / 60.0;
        bool lit = int(time / half) % 2 == 0;
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* c = lit && y < covered * kHeight ? on : off;
            for (int x = 0; x < kWidth; ++x) {
                std::copy(c, c + 3, &rgb[(size_t(y) * kWidth + x) * 3]);
            }
        }
        meter.AddFrame(rgb, time);
    }
    return meter;
}

// The meter finds what WCAG 2.3.1 forbids, and only that: more than three flashes a second over more
// than a quarter of the screen, of a large enough change with the darker state below 0.8, or of a
// saturated red.
TEST(FlashMeter, FindsFlashesOverTheThresholdsAndNoOthers) {
    const uint8_t black[3] = {0, 0, 0}, grey[3] = {200, 200, 200}, dim[3] = {40, 40, 40},
                  red[3] = {200, 0, 0}, white[3] = {255, 255, 255}, nearWhite[3] = {238, 238, 238};
    struct Case {
        const char* name;
        double half, covered;
        const uint8_t *on, *off;
        bool general, red;
    };
    const Case cases[] = {
        {"five a second over the whole screen", 0.1, 1, grey, black, true, false},
        {"two a second", 0.25, 1, grey, black, false, false},
        {"five a second over a fifth of it", 0.1, 0.2, grey, black, false, false},
        {"five a second over a third", 0.1, 0.34, grey, black, true, false},
        {"too small a change", 0.1, 1, dim, black, false, false},
        {"bright against brighter (the darker above 0.8)", 0.1, 1, white, nearWhite, false, false},
        {"a saturated red", 0.1, 1, red, black, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlashMeter meter = Blinking(c.half, c.covered, c.on, c.off);
        EXPECT_EQ(meter.WorstGeneralShare() > 0.25, c.general) << meter.WorstGeneralShare();
        EXPECT_EQ(meter.WorstRedShare() > 0.25, c.red) << meter.WorstRedShare();
    }
}

/// Reads every frame the game draws, before it goes to the screen, into a meter.
class FrameReader : public EngineSystem {
public:
    FlashMeter meter{kWidth, kHeight};
    void Present(Engine& engine) override {
        RenderWorld* world = engine.GetSystem<RenderWorld>();
        if (world && world->ReadScreen({0, 0, float(kWidth), float(kHeight)}, rgb)) {
            meter.AddFrame(rgb, seconds);
        }
        seconds += engine.GetTime().RealFrameTime();
    }

private:
    std::vector<uint8_t> rgb;
    double seconds = 0;
};

// A run played by the perfect bot, every PERFECT's glow and every beat's pulse in its frames: no flash
// over the thresholds.
TEST(SafeFlashes, ARunOfPerfectPlacementsNeverFlashesOverTheThresholds) {
    ScratchFolder folder("flashes");
    GameProcess game(folder.path, {},
                     [](StoragePaths&, WiringDoubles& doubles) { doubles.bot = AutoplayBot::Settings{}; });
    int perfect = 0;
    game.events->Listen([&](const GameEvent& event) {
        if (const auto* placed = std::get_if<GameEvents::Placed>(&event)) {
            perfect += placed->judgement == GameEvents::Judgement::Perfect ? 1 : 0;
        }
    });
    auto* reader = game.engine.AddSystem(std::make_unique<FrameReader>());
    SdlSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.vsync = false;
    settings.maxFrames = 60 * 30;
    settings.screenshot = folder.path / "last.png"; // and every frame 1/60 s long
    {
        SdlApp app(game.engine, settings);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(GlErrorsReadBack(), "");
    }
    EXPECT_EQ(reader->meter.Frames(), 60 * 30);
    EXPECT_GE(perfect, 8) << "a run with PERFECTs, each one's glow in the frames";
    EXPECT_LE(reader->meter.WorstGeneralShare(), 0.25);
    EXPECT_LE(reader->meter.WorstRedShare(), 0.25);
}

} // namespace
