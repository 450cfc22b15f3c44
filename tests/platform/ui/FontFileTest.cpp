// The interface font is outside input too: a cut-short or damaged file is refused with its name before
// the rasteriser reads it, and the game exits with that message instead of crashing.
#include "harness/RunGame.h"
#include "platform/storage/HostileFiles.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/FontFileCheck.h"
#include "platform/ui/UISystem.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace zintor;

namespace {

std::filesystem::path ShippedFontPath() {
    return UISettings{}.fontPath;
}

// A file that cannot be opened gives an empty vector rather than an error; the size assertion in
// the first test turns that into a failure.
std::vector<uint8_t> ShippedFontBytes() {
    std::ifstream in(ShippedFontPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Font files store numbers high byte first, so 0x7fff is written as 7f, then ff. Both bytes must
// already exist, as nothing here grows the vector.
void Put16(std::vector<uint8_t>& data, size_t at, uint16_t value) {
    data[at] = uint8_t(value >> 8);
    data[at + 1] = uint8_t(value);
}

/// The offset of a table in the font's directory, or 0.
size_t TableOffset(const std::vector<uint8_t>& data, const char* tag) {
    size_t count = size_t(data[4]) << 8 | data[5];
    for (size_t i = 0; i < count; ++i) {
        // A 12-byte header comes before 16-byte records of tag, checksum, offset and length, so
        // record 2 starts at byte 44 and its offset field at byte 52.
        const uint8_t* record = &data[12 + i * 16];
        if (std::equal(tag, tag + 4, record)) {
            return size_t(record[8]) << 24 | size_t(record[9]) << 16 | size_t(record[10]) << 8 | record[11];
        }
    }
    // No table can start at 0, where the header lies, so 0 is free to mean "not found".
    return 0;
}

TEST(FontFile, TheShippedFontPassesAndEveryCutOfItIsRefused) {
    std::vector<uint8_t> font = ShippedFontBytes();
    ASSERT_GT(font.size(), 100000u);
    EXPECT_EQ(FontFileCheck::Problem(font), std::nullopt);
    // The first cuts sit around the 12-byte header: nothing, one byte short of it, and the header
    // with no directory. The last loses a single byte of the file.
    for (size_t length : {size_t(0), size_t(11), size_t(12), size_t(100), size_t(400), size_t(5000),
                          font.size() / 2, font.size() - 1}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> cut(font.begin(), font.begin() + std::ptrdiff_t(length));
        EXPECT_NE(FontFileCheck::Problem(cut), std::nullopt);
    }
}

TEST(FontFile, DamageInsideAWholeFileIsRefused) {
    const std::vector<uint8_t> font = ShippedFontBytes();
    size_t maxp = TableOffset(font, "maxp"), hhea = TableOffset(font, "hhea"),
           head = TableOffset(font, "head");
    // With an offset of 0 the damage would land in the header, and the file would be refused for
    // the wrong reason.
    ASSERT_TRUE(maxp && hhea && head);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The offsets pick single fields: the glyph count in maxp, the metrics count in hhea, the loca
    // format in head. 12 + 12 is the upper half of the first record's length, which 0x7fff raises
    // to about 2 GB.
    const Case cases[] = {
        {"more glyphs than loca and hmtx hold", [&](auto& d) { Put16(d, maxp + 4, 65535); }},
        {"more metrics than glyphs", [&](auto& d) { Put16(d, hhea + 34, 65535); }},
        {"short glyph locations read from a long loca", [&](auto& d) { Put16(d, head + 50, 0); }},
        {"a table's length past the end", [](auto& d) { Put16(d, 12 + 12, 0x7fff); }},
        {"not a font", [](auto& d) { std::fill(d.begin(), d.begin() + 4, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = font;
        c.damage(damaged);
        EXPECT_NE(FontFileCheck::Problem(damaged), std::nullopt);
    }
}

TEST(FontFile, LoadNamesTheFileItRefuses) {
    test::ScratchFolder folder("font-load");
    std::vector<uint8_t> font = ShippedFontBytes();
    auto cut = folder.path / "cut.ttf";
    // The temporary stream closes at the end of this statement, so the 3000 bytes are on disk
    // before Load opens the file.
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(font.data()), 3000);
    // A folder with a font's name exists but has no bytes to read, which is a different failure
    // from a missing file.
    std::filesystem::create_directories(folder.path / "folder.ttf");
    for (const auto& path : {cut, folder.path / "missing.ttf", folder.path / "folder.ttf"}) {
        SCOPED_TRACE(path);
        try {
            FontFace::Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_NE(FontFace::Load(ShippedFontPath()), nullptr);
}

TEST(FontFile, TheGameExitsWithAMessageWhenItsFontIsBroken) {
    // A copy of the game whose shipped folder beside it holds a cut-short font.
    test::ScratchFolder folder("font-game");
    std::filesystem::copy_file(ZINTOR_BINARY, folder.path / "zintor");
    std::filesystem::create_directories(folder.path / "assets");
    std::filesystem::path shipped = std::filesystem::path(ZINTOR_BINARY).parent_path() / "assets";
    std::filesystem::copy(shipped, folder.path / "assets", std::filesystem::copy_options::recursive);
    auto font = folder.path / "assets" / std::filesystem::path(ShippedFontPath()).filename();
    // Only the copy in the scratch folder is cut; the shipped font stays whole for the other
    // tests.
    std::filesystem::resize_file(font, 20000);
    std::string command = (folder.path / "zintor").string() + " --headless --frames 2 --data-dir " +
                          (folder.path / "data").string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // Reading until the pipe is empty before pclose keeps the game from blocking on a full pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    int status = pclose(pipe);
    // A crash would show as a signal, or as a shell status such as 139, so exactly 1 means the
    // game chose to exit.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find(font.string()), std::string::npos) << output;
}

} // namespace
