/*
 * Writes small pictures and damaged files into a scratch folder, then reads them back to check
 * both the decoded pixels and the reasons given for refusal. The pictures come from the project's
 * own PNG writer, so a reading test also depends on that writer being right.
 */
#include "platform/app/PngReader.h"
#include "platform/app/PngWriter.h"

#include "harness/ScratchFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zintor;

namespace {

class PngReaderTest : public ::testing::Test {
protected:
    std::filesystem::path WriteRgb(const std::string& name, int width, int height) {
        std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
        for (size_t i = 0; i < rgb.size(); ++i) {
            // A running pattern makes neighbouring channels differ, so swapped channels or a
            // shifted row would show; it wraps at 256, as byte 37 gives 259 - 256 = 3.
            rgb[i] = uint8_t(i * 7);
        }
        std::string error;
        EXPECT_TRUE(WritePng(folder / name, width, height, rgb, error)) << error;
        return folder / name;
    }
    std::filesystem::path WriteBytes(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before its path is returned.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }
    static std::string Contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Must stay declared before folder, which is initialised from its path.
    test::ScratchFolder scratch{"png"};
    std::filesystem::path folder = scratch.path;
};

TEST_F(PngReaderTest, ReadsAPictureAsOpaqueRgba) {
    std::string error;
    std::optional<RgbaImage> image = ReadPng(WriteRgb("icon.png", 3, 2), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    ASSERT_EQ(image->pixels.size(), 3u * 2u * 4u);
    // The fifth pixel (second row, second column) holds RGB bytes 12..14 of the written picture.
    EXPECT_EQ(image->pixels[4 * 4 + 0], uint8_t(12 * 7));
    EXPECT_EQ(image->pixels[4 * 4 + 2], uint8_t(14 * 7));
    EXPECT_EQ(image->pixels[4 * 4 + 3], 255);
}

TEST_F(PngReaderTest, RefusesFilesItCannotUse) {
    std::string good = Contents(WriteRgb("good.png", 16, 16));
    struct Case {
        const char* what;
        std::filesystem::path path;
        size_t maxBytes;
        const char* says;
    };
    std::filesystem::create_directories(folder / "folder.png");
    // Each entry is meant to fail for one reason only: the 1025 by 1 picture holds just 3075 bytes
    // of colour, far below its byte cap, so the side limit must be what refuses it.
    const std::vector<Case> cases = {
        {"missing", folder / "none.png", 1u << 20, "not a regular file"},
        {"a folder", folder / "folder.png", 1u << 20, "not a regular file"},
        {"text", WriteBytes("text.png", "not a picture at all"), 1u << 20, "not a PNG"},
        {"truncated", WriteBytes("cut.png", good.substr(0, good.size() / 2)), 1u << 20, "broken"},
        {"over the byte cap", folder / "good.png", 64, "larger than 64 bytes"},
        {"over the side cap", WriteRgb("wide.png", 1025, 1), 1u << 20, "more than 1024 on a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(ReadPng(c.path, error, c.maxBytes));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
