#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

/// Checks a TrueType file's structure before the rasteriser sees it. The rasteriser trusts every offset
/// and count in the file, so a cut-short or damaged font would make it read outside the data; this
/// check makes sure that everything it reads lies inside: the table directory, the tables it needs
/// (cmap, head, hhea, hmtx, maxp, loca, glyf), the glyph locations, the character map it uses, and the
/// components of compound glyphs (which must not refer to themselves).
class FontFileCheck {
public:
    /// Nothing when the data is a usable TrueType font, else what is wrong with it.
    static std::optional<std::string> Problem(const std::vector<uint8_t>& data);
};

} // namespace zintor
