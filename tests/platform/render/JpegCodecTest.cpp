/*
 * Encodes a two-colour picture, decodes it and compares size and colours, then gives both
 * directions input they must refuse. One picture builder supplies the good bytes and, cut down,
 * the damaged ones. A refusal is expected as an empty optional together with a text in the
 * caller's error string.
 */
#include "platform/render/JpegCodec.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace zintor;

namespace {

/// Left half red, right half blue: a picture with an edge where chroma halving could smear.
std::vector<uint8_t> Halves(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool left = x < width / 2;
            rgb.insert(rgb.end(), {uint8_t(left ? 220 : 20), 30, uint8_t(left ? 20 : 220)});
        }
    }
    return rgb;
}

TEST(JpegCodec, ARoundTripKeepsSizeAndColoursAndTheBytesAreAWholeJpeg) {
    std::optional<std::vector<uint8_t>> jpeg = JpegCodec::Encode(Halves(64, 48), 64, 48, 75);
    ASSERT_TRUE(jpeg);
    ASSERT_GT(jpeg->size(), 4u);
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8); // start of image
    EXPECT_EQ((*jpeg)[jpeg->size() - 2], 0xFF);
    EXPECT_EQ((*jpeg)[jpeg->size() - 1], 0xD9); // end of image: nothing after it
    std::optional<JpegCodec::Image> back = JpegCodec::Decode(*jpeg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 64);
    EXPECT_EQ(back->height, 48);
    auto at = [&](int x, int y, int channel) {
        // Rows are 64 pixels wide at three bytes each: red at (8, 24) is byte (24 * 64 + 8) * 3 =
        // 4632.
        return int(back->rgb[(size_t(y) * 64 + size_t(x)) * 3 + channel]);
    };
    // Both samples lie 24 columns from the edge at x = 32, away from any smearing there.
    EXPECT_NEAR(at(8, 24, 0), 220, 12);
    EXPECT_NEAR(at(56, 24, 2), 220, 12);
}

TEST(JpegCodec, BadInputGivesNothingWithAReason) {
    std::string error;
    // The picture holds 4 * 4 * 3 = 48 bytes, but 5 x 4 needs 60.
    EXPECT_FALSE(JpegCodec::Encode(Halves(4, 4), 5, 4, 75, &error));
    EXPECT_NE(error.find("5 x 4"), std::string::npos) << error;
    EXPECT_FALSE(JpegCodec::Encode({}, 0, 0, 75, &error));

    std::vector<uint8_t> jpeg = *JpegCodec::Encode(Halves(32, 32), 32, 32, 75);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a'}},
        {"cut short", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))},
        {"only the header", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the previous case's text cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(JpegCodec::Decode(c.bytes, &error));
        EXPECT_FALSE(error.empty());
    }
    // The intact picture has 1024 pixels, the limit is 992.
    EXPECT_FALSE(JpegCodec::Decode(jpeg, &error, 32 * 31)) << "more pixels than allowed";
}

} // namespace
