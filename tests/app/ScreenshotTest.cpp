// The game binary's window flags, run for real under SDL_VIDEODRIVER=offscreen.
#include "app/Options.h"
#include "harness/RunGame.h"
#include "platform/storage/HostileFiles.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

using namespace zintor;

namespace {

int RunGame(const std::string& args) {
    // The qualified name matters: a bare RunGame here would find this wrapper and recurse without
    // end. Only the exit status is kept of what the harness returns.
    return zintor::test::RunGame(args).status;
}

TEST(Screenshot, WritesANonBlankPictureOfTheWindowAndExitsZero) {
    struct Case {
        std::string flags;
        int width, height;
    };
    // The first case passes no window flag, so 540 x 960 is the size the binary must choose by
    // itself.
    const std::vector<Case> cases = {{"", 540, 960}, {"--window 300x420", 300, 420}};
    zintor::test::ScratchFolder scratch("shot");
    const std::filesystem::path& folder = scratch.path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Both cases write to the same path. A picture left over from the first case could not
        // pass for the second, because its 540 x 960 would fail the 300 x 420 size checks.
        auto png = folder / "out.png";
        ASSERT_EQ(RunGame("--data-dir " + folder.string() + " --frames 60 --screenshot " + png.string() +
                          " " + c.flags),
                  0);
        int w = 0, h = 0, channels = 0;
        // The final 3 makes stb convert to three bytes a pixel whatever the file stores, which the
        // offsets below rely on; channels receives the file's own count and is not used.
        unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr) << "not a PNG: " << png;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // Not blank: the background runs from blue at the top to violet at the bottom.
        const unsigned char* top = pixels + (size_t(w) / 2) * 3;
        // Rows are stored from the top down, so this is the middle pixel of the last row. For 300
        // x 420 that is pixel 419 * 300 + 150 = 125850, at byte 377550.
        const unsigned char* bottom = pixels + ((size_t(h) - 1) * size_t(w) + size_t(w) / 2) * 3;
        EXPECT_GT(top[2], top[0]) << "blue at the top";
        // The margin keeps a flat or nearly flat picture from passing: with the same red at both
        // ends the difference is 0, not more than 20.
        EXPECT_GT(bottom[0], top[0] + 20) << "redder (violet) at the bottom";
        stbi_image_free(pixels);
    }
}

// The glow pulses to the music's beat: with the sound card's clock in it, the same frame would glow
// differently from run to run (by as much as a few percent of the pixels), and no build's picture could
// be checked against another's.
TEST(Screenshot, TheSameFramesGiveTheSamePicture) {
    zintor::test::ScratchFolder scratch("shot-same");
    std::vector<std::vector<unsigned char>> pictures;
    for (const char* name : {"one", "two"}) {
        // Each run gets a data folder of its own, so nothing the first run saves can change what
        // the second one draws.
        std::filesystem::path data = scratch.path / name;
        std::filesystem::create_directories(data);
        auto png = scratch.path / (std::string(name) + ".png");
        ASSERT_EQ(RunGame("--data-dir " + data.string() + " --seed 1 --autoplay perfect --frames 400" +
                          " --window 270x480 --screenshot " + png.string()),
                  0);
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr) << "not a PNG: " << png;
        // The pixels are copied out before stb's buffer is freed, since both pictures must outlive
        // this loop to be compared.
        pictures.emplace_back(pixels, pixels + size_t(w) * size_t(h) * 3);
        stbi_image_free(pixels);
    }
    size_t apart = 0;
    // The index runs over the first picture's size and is used on the second as well, which relies
    // on both runs being given the same --window.
    for (size_t i = 0; i < pictures[0].size(); ++i) {
        // Each comparison adds 0 or 1, so this counts colour values and not pixels: one pixel that
        // differs in red, green and blue adds 3.
        apart += pictures[0][i] != pictures[1][i];
    }
    EXPECT_EQ(apart, 0u) << "of " << pictures[0].size() << " colour values";
}

// These cases call the parser directly and start no game. A refused command line gives an empty
// optional and fills error, of which the table names just a fragment to look for.
TEST(Screenshot, WindowFlagsAreCheckedBeforeAnythingOpens) {
    struct Case {
        std::vector<std::string> args;
        std::string message; // empty: accepted
    };
    const std::vector<Case> cases = {
        {{"--window", "400x700", "--fullscreen"}, ""},
        {{"--window", "400"}, "--window needs a size like 540x960"},
        {{"--window", "0x700"}, "not \"0x700\""},
        {{"--window", "-4x700"}, "not \"-4x700\""},
        {{"--window"}, "--window needs a size WxH"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot needs --frames N"},
        {{"--screenshot", "a.png", "--frames", "3", "--headless"}, "cannot be used with --headless"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<Options> options = Options::Parse(c.args, error);
        if (c.message.empty()) {
            ASSERT_TRUE(options) << error;
            EXPECT_EQ(options->windowWidth, 400);
            EXPECT_EQ(options->windowHeight, 700);
            EXPECT_TRUE(options->fullscreen);
        } else {
            EXPECT_FALSE(options) << c.args[0];
            EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        }
    }
}

TEST(Screenshot, AnUnwritablePathFailsTheRun) {
    zintor::test::ScratchFolder folder("shot-fail");
    EXPECT_EQ(
        RunGame("--data-dir " + folder.path.string() + " --frames 2 --screenshot /nonexistent-folder/x.png"),
        1);
}

} // namespace
