/*
 * Checks the structure of a TrueType file before a rasteriser follows its offsets, and answers
 * with the first problem found or with nothing. Run reads the table directory, then goes through
 * metrics, glyph locations, character map, kerning and outlines. The order matters: CheckMetrics
 * sets glyphCount and longLocations, CheckGlyphLocations needs both to fill locations, and
 * CheckGlyphs walks the outlines by them. A failing step leaves its reason in problem, and the &&
 * chain in Run stops there.
 */
#include "platform/ui/FontFileCheck.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace zintor {

namespace {

// The file stores 32-bit offsets and lengths; holding them in 64 bits lets later sums go without
// wrapping.
struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
};

/// Big-endian reads that are bounds-checked against the whole file.
class Bytes {
public:
    explicit Bytes(const std::vector<uint8_t>& data) : data(data) {}
    // Comparing count with the bytes left, instead of adding it to offset, cannot wrap. With 100
    // bytes, Has(96, 4) holds and Has(97, 4) does not.
    bool Has(uint64_t offset, uint64_t count) const {
        return offset <= data.size() && count <= data.size() - offset;
    }
    // U16 and U32 index directly, so the caller must first have established that the bytes exist.
    uint16_t U16(uint64_t at) const { return uint16_t(data[at] << 8 | data[at + 1]); }
    uint32_t U32(uint64_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }
    const std::vector<uint8_t>& data;
};

class Checker {
public:
    explicit Checker(const std::vector<uint8_t>& data) : bytes(data) {}

    std::optional<std::string> Run() {
        if (!ReadDirectory()) {
            return problem;
        }
        // Later steps look these up with operator[], which would insert an empty table for a
        // missing tag instead of failing.
        for (const char* tag : {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"}) {
            if (!tables.count(tag)) {
                return "the table \"" + std::string(tag) + "\" is missing";
            }
        }
        if (CheckMetrics() && CheckGlyphLocations() && CheckCharacterMap() && CheckKerning() &&
            CheckGlyphs()) {
            return std::nullopt;
        }
        return problem;
    }

private:
    // Returns false so that a check can record its reason and fail in one expression.
    bool Fail(std::string what) {
        problem = std::move(what);
        return false;
    }

    bool ReadDirectory() {
        if (!bytes.Has(0, 12)) {
            return Fail("too short for a font (" + std::to_string(bytes.data.size()) + " bytes)");
        }
        uint32_t version = bytes.U32(0);
        if (version != 0x00010000 && version != 0x74727565) { // 1.0 or "true": TrueType outlines
            return Fail("not a TrueType font");
        }
        uint16_t count = bytes.U16(4);
        // Records of 16 bytes follow the 12-byte header: 10 tables need 172 bytes.
        if (!bytes.Has(12, uint64_t(count) * 16)) {
            return Fail("cut short in its table directory");
        }
        for (uint16_t i = 0; i < count; ++i) {
            uint64_t record = 12 + uint64_t(i) * 16;
            std::string tag(reinterpret_cast<const char*>(&bytes.data[record]), 4);
            Table table{bytes.U32(record + 8), bytes.U32(record + 12)};
            // Once this holds, later checks need only compare with a table's own length, not with
            // the file.
            if (!bytes.Has(table.offset, table.length)) {
                return Fail("cut short: the table \"" + tag + "\" lies past the end of the file");
            }
            // emplace keeps the first record when a tag is repeated.
            tables.emplace(tag, table);
        }
        return true;
    }

    bool CheckMetrics() {
        const Table& head = tables["head"];
        const Table& hhea = tables["hhea"];
        const Table& maxp = tables["maxp"];
        if (head.length < 54 || hhea.length < 36 || maxp.length < 6) {
            return Fail("the head, hhea or maxp table is too short");
        }
        glyphCount = bytes.U16(maxp.offset + 4);
        longLocations = bytes.U16(head.offset + 50) != 0;
        uint32_t metricCount = bytes.U16(hhea.offset + 34);
        if (glyphCount == 0 || metricCount == 0 || metricCount > glyphCount) {
            return Fail("its glyph or metric count is impossible");
        }
        // The first metricCount glyphs store an advance and a bearing (4 bytes), the rest only a
        // bearing (2 bytes), sharing the last advance. 100 glyphs with 40 metrics need 160 + 120 =
        // 280 bytes.
        uint64_t needed = uint64_t(metricCount) * 4 + uint64_t(glyphCount - metricCount) * 2;
        if (tables["hmtx"].length < needed) {
            return Fail("the hmtx table is too short for its glyphs");
        }
        return true;
    }

    bool CheckGlyphLocations() {
        const Table& loca = tables["loca"];
        uint64_t entrySize = longLocations ? 4 : 2;
        // One entry more than there are glyphs, because a glyph ends where the next one begins.
        if (loca.length < (uint64_t(glyphCount) + 1) * entrySize) {
            return Fail("the loca table is too short for its glyphs");
        }
        uint64_t glyfLength = tables["glyf"].length;
        locations.resize(size_t(glyphCount) + 1);
        for (uint32_t i = 0; i <= glyphCount; ++i) {
            uint64_t at = loca.offset + i * entrySize;
            // Short entries count pairs of bytes: a stored 50 means byte 100.
            locations[i] = longLocations ? bytes.U32(at) : uint64_t(bytes.U16(at)) * 2;
            // Offsets may stay equal (a glyph without outline) but not fall, so end - begin in
            // CheckOutline cannot wrap.
            if (locations[i] > glyfLength || (i > 0 && locations[i] < locations[i - 1])) {
                return Fail("glyph " + std::to_string(i) + " lies outside the glyf table");
            }
        }
        return true;
    }

    /// The rasteriser uses the first Unicode map it finds among these, as format 4 or 12.
    bool CheckCharacterMap() {
        const Table& cmap = tables["cmap"];
        if (cmap.length < 4 || cmap.length < 4 + uint64_t(bytes.U16(cmap.offset + 2)) * 8) {
            return Fail("the cmap table is cut short");
        }
        uint16_t count = bytes.U16(cmap.offset + 2);
        for (uint16_t i = 0; i < count; ++i) {
            uint64_t record = cmap.offset + 4 + uint64_t(i) * 8;
            uint16_t platform = bytes.U16(record), encoding = bytes.U16(record + 2);
            bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (!unicode) {
                continue;
            }
            uint64_t offset = bytes.U32(record + 4);
            // CheckSubtable reads up to 8 bytes, the format at 0 and the segment field at 6,
            // before it compares anything with room.
            if (offset + 8 > cmap.length) {
                return Fail("the character map lies outside the cmap table");
            }
            return CheckSubtable(cmap.offset + offset, cmap.length - offset);
        }
        return Fail("it has no Unicode character map");
    }

    bool CheckSubtable(uint64_t at, uint64_t room) {
        uint16_t format = bytes.U16(at);
        if (format == 4) {
            uint64_t length = bytes.U16(at + 2);
            uint64_t segments = bytes.U16(at + 6) / 2;
            // 14 header bytes, a 2-byte gap and four 2-byte values per segment: 2 segments need 16
            // + 16 = 32 bytes.
            if (length > room || length < 16 + segments * 8 || segments == 0) {
                return Fail("the character map (format 4) is cut short");
            }
            // Each segment's glyph ids, where it has an indirection, must lie inside the subtable.
            uint64_t ends = at + 14, starts = ends + segments * 2 + 2, ranges = starts + segments * 4;
            for (uint64_t s = 0; s < segments; ++s) {
                uint16_t first = bytes.U16(starts + s * 2), last = bytes.U16(ends + s * 2);
                uint16_t rangeOffset = bytes.U16(ranges + s * 2);
                if (rangeOffset == 0) {
                    continue;
                }
                // The offset counts from its own slot, and ids take 2 bytes each. A slot at byte
                // 40 of the subtable with offset 8 and codes 65 to 70 has its last id at 40 + 8 +
                // 5 * 2 = 58, so the subtable must reach 60. A reversed segment counts as span 0
                // here and is refused by the next test.
                uint64_t lastId =
                    ranges + s * 2 + rangeOffset + uint64_t(last >= first ? last - first : 0) * 2;
                if (last < first || lastId + 2 > at + length) {
                    return Fail("the character map (format 4) points outside itself");
                }
            }
            return true;
        }
        if (format == 12 || format == 13) {
            if (room < 16) {
                return Fail("the character map (format 12) is cut short");
            }
            uint64_t groups = bytes.U32(at + 12);
            // The 64-bit product cannot wrap even for the largest 32-bit group count; 100 groups
            // need 1216 bytes.
            if (16 + groups * 12 > room) {
                return Fail("the character map (format 12) is cut short");
            }
            return true;
        }
        if (format == 0) {
            // 6 header bytes and one glyph byte for each of 256 codes.
            return room >= 262 || Fail("the character map (format 0) is cut short");
        }
        if (format == 6) {
            uint64_t entries = room >= 10 ? bytes.U16(at + 8) : 0;
            return (room >= 10 && 10 + entries * 2 <= room) ||
                   Fail("the character map (format 6) is cut short");
        }
        return Fail("its character map has the unknown format " + std::to_string(format));
    }

    /// The pair table the rasteriser searches: a count at 10, then six bytes a pair from 18.
    bool CheckKerning() {
        auto kern = tables.find("kern");
        // A font without kerning passes: no table, one too short to hold a count, or a count of
        // zero.
        if (kern == tables.end() || kern->second.length < 4 || bytes.U16(kern->second.offset + 2) == 0) {
            return true;
        }
        const Table& table = kern->second;
        if (table.length < 18 || 18 + uint64_t(bytes.U16(table.offset + 10)) * 6 > table.length) {
            return Fail("the kern table is cut short");
        }
        return true;
    }

    bool CheckGlyphs() {
        nesting.assign(glyphCount, kUnchecked);
        for (uint32_t glyph = 0; glyph < glyphCount; ++glyph) {
            if (!CheckGlyph(glyph)) {
                return false;
            }
        }
        return true;
    }

    /// A glyph's outline must fit the bytes that loca gives it; components must exist and nest shallowly
    /// (a compound glyph that contains itself would never finish). Each glyph is checked once.
    bool CheckGlyph(uint32_t glyph) {
        if (nesting[glyph] == kChecking) {
            return Fail("glyph " + std::to_string(glyph) + " contains itself");
        }
        if (nesting[glyph] != kUnchecked) {
            return true;
        }
        // The mark stands while the components are visited: if glyph 5 uses 9 and 9 uses 5, the
        // second visit to 5 meets it and fails.
        nesting[glyph] = kChecking;
        int depth = 0;
        bool ok = CheckOutline(glyph, depth);
        // A failure ends the whole run, so its depth is not read again; a glyph that passes has at
        // most kMaxNesting, which fits int8_t.
        nesting[glyph] = int8_t(depth);
        return ok;
    }

    bool CheckOutline(uint32_t glyph, int& depth) {
        uint64_t begin = locations[glyph], end = locations[glyph + 1];
        if (begin == end) {
            return true;
        }
        std::string which = "glyph " + std::to_string(glyph);
        if (end - begin < 10) {
            return Fail(which + " is cut short");
        }
        uint64_t base = tables["glyf"].offset;
        int16_t contours = int16_t(bytes.U16(base + begin));
        if (contours >= 0) {
            return CheckSimpleGlyph(base + begin, base + end, uint16_t(contours)) ||
                   Fail(which + " is damaged");
        }
        if (!CheckCompoundGlyph(base + begin, base + end, depth)) {
            // A component that failed has already named itself in problem; that reason is kept
            // rather than blaming the outer glyph.
            return problem.empty() ? Fail(which + " is damaged") : false;
        }
        return depth <= kMaxNesting || Fail(which + " nests its components too deep");
    }

    bool CheckSimpleGlyph(uint64_t at, uint64_t end, uint16_t contours) {
        uint64_t p = at + 10;
        if (p + uint64_t(contours) * 2 + 2 > end) {
            return false;
        }
        // The last contour's end point is the highest point index, so 11 stored there means 12
        // points.
        uint32_t points = contours ? uint32_t(bytes.U16(p + uint64_t(contours - 1) * 2)) + 1 : 0;
        p += uint64_t(contours) * 2;
        // This may carry p past end. The loop tests p before each read, and the final comparison
        // covers a glyph without points.
        p += 2 + bytes.U16(p); // instructions
        uint64_t coordinateBytes = 0;
        for (uint32_t read = 0; read < points;) {
            if (p >= end) {
                return false;
            }
            uint8_t flags = bytes.data[p++];
            uint32_t repeat = 1;
            if (flags & 8) {
                if (p >= end) {
                    return false;
                }
                repeat += bytes.data[p++];
            }
            // A coordinate takes 1 byte when short, none when it repeats the previous one,
            // otherwise 2. Flags 2, 8 and 32 with a repeat byte of 4 give (1 + 0) * 5 = 5 bytes.
            uint64_t x = (flags & 2) ? 1 : ((flags & 16) ? 0 : 2);
            uint64_t y = (flags & 4) ? 1 : ((flags & 32) ? 0 : 2);
            coordinateBytes += (x + y) * repeat;
            read += repeat;
        }
        return p + coordinateBytes <= end;
    }

    bool CheckCompoundGlyph(uint64_t at, uint64_t end, int& depth) {
        uint64_t p = at + 10;
        for (;;) {
            if (p + 4 > end) {
                return false;
            }
            uint16_t flags = bytes.U16(p), component = bytes.U16(p + 2);
            p += 4 + ((flags & 1) ? 4 : 2);
            // Bit 1 widens the two arguments, and the other bits add one scale, two scales or a 2
            // x 2 matrix. Flags 1 and 8 together make a record of 4 + 4 + 2 = 10 bytes.
            p += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (p > end || component >= glyphCount || !CheckGlyph(component)) {
                return false;
            }
            // A glyph of plain outlines only has depth 1, and one that uses such a glyph has depth
            // 2.
            depth = std::max(depth, nesting[component] + 1);
            // Without bit 0x20 this was the last component. Each round moves p on by at least 6
            // bytes, so the list cannot outlast the glyph's bytes.
            if (!(flags & 0x20)) {
                return true;
            }
        }
    }

    Bytes bytes;
    std::map<std::string, Table> tables;
    uint32_t glyphCount = 0;
    bool longLocations = false;
    std::vector<uint64_t> locations;
    /// Per glyph: how deep its components nest once checked, or one of the two marks below.
    static constexpr int8_t kUnchecked = -1, kChecking = -2;
    static constexpr int kMaxNesting = 8;
    std::vector<int8_t> nesting;
    std::string problem;
};

} // namespace

// Each call gets a new Checker, as its tables and marks belong to one file; it refers to data
// without copying it.
std::optional<std::string> FontFileCheck::Problem(const std::vector<uint8_t>& data) {
    return Checker(data).Run();
}

} // namespace zintor
