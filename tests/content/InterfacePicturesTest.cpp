/*
 * Makes each picture in the table twice, once drawn and once blank, and compares the two textures:
 * dimensions, format, version and byte count must agree, while non-zero bytes may appear in the
 * drawn one alone.
 */
#include "content/InterfacePictures.h"
#include "platform/render/OverlayDrawList.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace zintor;

namespace {

using Mode = InterfacePictures::Mode;

// A game that nobody sees gets every picture at its size and format, transparent, instead of drawn.
TEST(InterfacePictures, BlankOnesHaveTheDrawnOnesSizeAndFormatAndShowNothing) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<OverlayTexture>(Mode)> make;
    };
    const Case cases[] = {
        {"ring", [](Mode m) { return InterfacePictures::Ring(64, 0.16f, m); }},
        {"hourglass", [](Mode m) { return InterfacePictures::Hourglass(48, m); }},
        {"scissors", [](Mode m) { return InterfacePictures::Scissors(48, m); }},
        {"hand", [](Mode m) { return InterfacePictures::PointingHand(40, m); }},
    };
    // Counts bytes rather than pixels, so the same check works whatever the format's bytes per
    // pixel. One non-zero byte anywhere is enough to fail a blank picture.
    auto covered = [](const OverlayTexture& t) {
        return std::count_if(t.pixels.begin(), t.pixels.end(), [](uint8_t p) { return p > 0; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drawn = c.make(Mode::Draw);
        auto blank = c.make(Mode::Blank);
        EXPECT_EQ(blank->width, drawn->width);
        EXPECT_EQ(blank->height, drawn->height);
        EXPECT_EQ(blank->format, drawn->format);
        EXPECT_EQ(blank->version, drawn->version);
        EXPECT_EQ(blank->pixels.size(), drawn->pixels.size());
        EXPECT_GT(covered(*drawn), 0);
        EXPECT_EQ(covered(*blank), 0);
    }
}

} // namespace
