/*
 * Turns a UTF-8 string into positioned glyph quads through a chain of caches, each redone only
 * when its key changes. Text is decoded to codepoints, measured into advances, broken into lines,
 * then built into quads that Draw shifts, stretches and tints. Layout happens in pixels at the
 * canvas scale, with y growing upwards. The preferred-size queries and the size fitting share the
 * same advances and lines as drawing, so each step has to ask for the size it needs instead of
 * relying on what the last one left.
 */
#include "platform/ui/Text.h"

#include "platform/core/Engine.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UISystem.h"

#include <cmath>
#include <stdexcept>

namespace zintor {

namespace {
constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kEllipsis = 0x2026;
// A hair of slack so that a box sized to a line's exact width never breaks it.
constexpr float kFitSlack = 0.01f;

bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t';
}

/// Decodes one UTF-8 sequence at text[i], advancing i; malformed input gives U+FFFD and skips one byte.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // The count of leading one bits gives the length. For the bytes E2 80 A6 the lead gives length
    // 3 and payload 2, and the two following bytes bring it to 0x80 and then 0x2026.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    uint32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest value each length may encode. Overlong forms (C0 80 for 0), surrogates and
    // values past 0x10FFFF are well formed bit by bit, so the whole sequence is consumed for one
    // U+FFFD.
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    i += length;
    bool valid = c >= kMinimum[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    return valid ? c : kReplacement;
}
} // namespace

void Text::SetText(std::string_view value) {
    if (value != text) {
        text.assign(value.data(), value.size());
        // The caches compare this number instead of the string. It starts at 1 while theirs start
        // at 0, so the first use does the work.
        ++textVersion;
    }
}

void Text::Reserve(size_t characters, size_t lineCount) {
    // UTF-8 takes at most four bytes a codepoint.
    text.reserve(characters * 4);
    codepoints.reserve(characters);
    advances.reserve(characters);
    quads.reserve(characters);
    lines.reserve(lineCount);
}

UISystem& Text::System() {
    if (!system) {
        system = GetEngine().GetSystem<UISystem>();
        if (!system) {
            throw std::logic_error("Text \"" + GetObject().Name() + "\" needs a UISystem in the engine");
        }
    }
    return *system;
}

int Text::PixelSize(float pixelsPerUnit) const {
    // The floor of 1 keeps a tiny scale from giving size 0, which expectedSize uses for "not in
    // the atlas yet".
    return std::max(1, int(std::lround(fontSize * pixelsPerUnit)));
}

int Text::ScaledPixelSize(float pixelsPerUnit) {
    return std::max(1, int(std::lround(fontSize * pixelsPerUnit * System().TextScale())));
}

// Tries the full scaled size first, then searches by halves between it and the authored one. With
// 40 authored and 60 scaled, a failing 60 leads to 50, then to 45 or 55, and so on. The trials
// overwrite the lines, so the caller must break them again at the size returned.
int Text::FittedPixelSize(float canvasScale, float widthPixels, float heightPixels) {
    int authored = PixelSize(canvasScale), larger = ScaledPixelSize(canvasScale);
    if (larger <= authored) {
        return authored;
    }
    FitKey key{textVersion, authored, larger, widthPixels, heightPixels, lineSpacing, bold, wrap, ellipsis};
    if (key == fittedFor) {
        return fittedSize;
    }
    // A word cut in two to make room is no fit, unless the authored size cuts it already.
    BreakLines(MakeBreakKey(widthPixels, authored));
    bool cutAsAuthored = wordBroken;
    auto fits = [&](int size) {
        BreakLines(MakeBreakKey(widthPixels, size));
        // With an ellipsis the width is no obstacle, because BuildQuads cuts lines that are too
        // wide; only the height and cut words count.
        return (ellipsis || WidestLine() <= widthPixels + kFitSlack) &&
               BlockHeight() <= heightPixels + kFitSlack && (!wordBroken || cutAsAuthored);
    };
    int size = larger;
    if (!fits(larger)) {
        // The authored size stands even where it does not fit: the larger text only grows into room.
        int low = authored, high = larger;
        // high has failed the test; low has passed it or is the authored size. The loop ends when
        // they are neighbours.
        while (high - low > 1) {
            int middle = (low + high) / 2;
            (fits(middle) ? low : high) = middle;
        }
        size = low;
    }
    fittedFor = key;
    fittedSize = size;
    return size;
}

float Text::WidestLine() const {
    float widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

float Text::BlockHeight() const {
    return std::round(lineHeight * lineSpacing) * float(lines.size());
}

Text::BreakKey Text::MakeBreakKey(float widthPixels, int pixelSize) const {
    // Without wrapping the width is fixed at -1, so resizing the rectangle leaves the breaks
    // valid. Line spacing moves no break, but QuadKey contains this key and the baselines do
    // depend on it.
    return {textVersion, pixelSize, wrap ? widthPixels : -1, lineSpacing, bold, wrap};
}

void Text::Decode() {
    if (decodedVersion == textVersion) {
        return;
    }
    codepoints.clear();
    for (size_t i = 0; i < text.size();) {
        codepoints.push_back(NextCodepoint(text, i));
    }
    decodedVersion = textVersion;
}

void Text::Measure(int pixelSize) {
    Decode();
    if (measuredSize == pixelSize && measuredVersion == textVersion && measuredBold == bold) {
        return;
    }
    const FontFace& face = System().Font(bold);
    advances.resize(codepoints.size());
    // A pair's kerning goes into its first letter's advance, so that the pen reaches the second letter
    // already moved by it.
    for (size_t i = 0; i < codepoints.size(); ++i) {
        bool pairs = i + 1 < codepoints.size() && codepoints[i + 1] != '\n';
        float kern = pairs ? face.Kerning(codepoints[i], codepoints[i + 1], pixelSize) : 0;
        advances[i] = codepoints[i] == '\n' ? 0 : face.Advance(codepoints[i], pixelSize) + kern;
    }
    FontFace::VerticalMetrics m = face.Metrics(pixelSize);
    // Rounded so that lines sit a whole number of pixels apart once the spacing is rounded too.
    ascent = std::round(m.ascent);
    lineHeight = std::round(m.ascent + m.descent + m.lineGap);
    measuredSize = pixelSize;
    measuredVersion = textVersion;
    measuredBold = bold;
}

// Greedy breaking in one pass. With advances of 10 and a width of 45, "aa bb cc" overflows at the
// second b, closes "aa" at the space and carries on from the first b, giving three lines of 20.
void Text::BreakLines(const BreakKey& key) {
    if (key == brokenFor) {
        return;
    }
    Measure(key.pixelSize);
    lines.clear();
    wordBroken = false;
    int count = int(codepoints.size());
    auto close = [&](int begin, int end) {
        float width = 0;
        // Trailing spaces are dropped before the width is summed, so they affect neither alignment
        // nor the fit.
        while (end > begin && IsSpace(codepoints[end - 1])) {
            --end;
        }
        for (int k = begin; k < end; ++k) {
            width += advances[k];
        }
        lines.push_back({begin, end, width});
    };
    int begin = 0, lastSpace = -1;
    float x = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t c = codepoints[i];
        if (c == '\n') {
            close(begin, i);
            begin = i + 1;
            lastSpace = -1;
            x = 0;
            continue;
        }
        if (IsSpace(c)) {
            lastSpace = i;
        } else if (key.wrap && i > begin && x + advances[i] > key.width + kFitSlack) {
            wordBroken = wordBroken || lastSpace <= begin;
            // A space at the very start of the line is no place to break, as it would leave an
            // empty line; the word is then cut before character i.
            int next = lastSpace > begin ? lastSpace + 1 : i;
            close(begin, lastSpace > begin ? lastSpace : i);
            begin = next;
            lastSpace = -1;
            x = 0;
            // The scan does not go back, so the letters carried to the new line are added up again
            // here.
            for (int k = begin; k < i; ++k) {
                x += advances[k];
            }
        }
        x += advances[i];
    }
    // Empty text still gives one empty line, and "a\n" gives two. The count test has to precede
    // back(), which needs an element.
    if (begin < count || count == 0 || codepoints.back() == '\n') {
        close(begin, count);
    }
    brokenFor = key;
}

// Expects lines, advances and ascent to belong to pixelSize already.
void Text::BuildQuads(float widthPixels, float heightPixels, int pixelSize) {
    UISystem& ui = System();
    GlyphAtlas& atlas = ui.Atlas();
    const FontFace& face = ui.Font(bold);
    float spacing = std::round(lineHeight * lineSpacing);
    float block = spacing * float(lines.size());
    // The y of the block's upper edge. In a height of 100, a block of 40 starts at 100, 40 or 70
    // for top, bottom or middle.
    float top = verticalAlign == VerticalAlign::Top      ? heightPixels
                : verticalAlign == VerticalAlign::Bottom ? block
                                                         : std::round((heightPixels + block) / 2);
    float ellipsisWidth = ellipsis ? face.Advance(kEllipsis, pixelSize) : 0;
    quads.clear();
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        bool cut = ellipsis && line.width > widthPixels + kFitSlack;
        auto [end, width] = cut ? CutForEllipsis(line, widthPixels, ellipsisWidth)
                                : std::pair<int, float>{line.end, line.width};
        // Negative when an uncut line is too wide: right alignment then runs out on the left,
        // centring on both sides.
        float free = widthPixels - width - (cut ? ellipsisWidth : 0);
        float x = align == Align::Left ? 0 : std::round(align == Align::Right ? free : free / 2);
        float baseline = top - ascent - spacing * float(n);
        float pen = 0;
        auto place = [&](uint32_t c) {
            const GlyphAtlas::Glyph& glyph = atlas.Get(face, bold ? 1 : 0, pixelSize, c);
            if (glyph.width > 0) {
                // Only the glyph's place is rounded; the pen keeps its fractions, so rounding
                // errors do not add up along the line.
                float left = std::round(x + pen) + float(glyph.xOffset);
                float bottom = baseline - float(glyph.yOffset) - float(glyph.height);
                quads.push_back({{left, bottom, float(glyph.width), float(glyph.height)}, glyph.uv});
            }
        };
        for (int k = line.begin; k < end; ++k) {
            place(codepoints[k]);
            pen += advances[k];
        }
        if (cut) {
            place(kEllipsis);
        }
    }
}

std::pair<int, float> Text::CutForEllipsis(const Line& line, float widthPixels, float ellipsisWidth) const {
    int end = line.begin;
    float width = 0;
    // Each letter must fit together with the ellipsis. With advances of 10, an ellipsis of 12 and
    // a width of 45, three letters stay (42) and a fourth would need 52. If none fits, the
    // ellipsis stands alone.
    while (end < line.end && width + advances[end] + ellipsisWidth <= widthPixels + kFitSlack) {
        width += advances[end];
        ++end;
    }
    // "Anna …" reads worse than "Anna…".
    while (end > line.begin && IsSpace(codepoints[end - 1])) {
        --end;
        width -= advances[end];
    }
    return {end, width};
}

float Text::PreferredWidth(float pixelsPerUnit) {
    int pixelSize = ScaledPixelSize(pixelsPerUnit);
    Measure(pixelSize);
    float widest = 0, width = 0, trailing = 0;
    // Runs one step past the end so that the last line is closed like those ending in a newline.
    for (size_t i = 0; i <= codepoints.size(); ++i) {
        if (i == codepoints.size() || codepoints[i] == '\n') {
            widest = std::max(widest, width - trailing);
            width = trailing = 0;
            continue;
        }
        width += advances[i];
        trailing = IsSpace(codepoints[i]) ? trailing + advances[i] : 0;
    }
    return widest / pixelsPerUnit;
}

// Uses the full scaled size, not the fitted one, so a rectangle sized from this has room for the
// larger text.
float Text::PreferredHeight(float width, float pixelsPerUnit) {
    int pixelSize = ScaledPixelSize(pixelsPerUnit);
    BreakLines(MakeBreakKey(width * pixelsPerUnit, pixelSize));
    return std::round(lineHeight * lineSpacing) * float(std::max<size_t>(1, lines.size())) / pixelsPerUnit;
}

void Text::ExpectCharacters(std::string_view characters) {
    expected.clear();
    for (size_t i = 0; i < characters.size();) {
        expected.push_back(NextCodepoint(characters, i));
    }
    // No pixel size is 0, so the next AddExpectedGlyphs cannot skip the new characters.
    expectedSize = 0;
    // Asks the engine directly because System() throws when there is no UISystem; Build then adds
    // the glyphs later.
    if (UISystem* ui = GetEngine().GetSystem<UISystem>(); ui && !expected.empty()) {
        ui->PrepareExpectedGlyphs(*this);
    }
}

void Text::AddExpectedGlyphs(int pixelSize) {
    if (expected.empty() || (expectedSize == pixelSize && expectedBold == bold)) {
        return;
    }
    UISystem& ui = System();
    const FontFace& face = ui.Font(bold);
    for (uint32_t c : expected) {
        ui.Atlas().Get(face, bold ? 1 : 0, pixelSize, c);
    }
    expectedSize = pixelSize;
    expectedBold = bold;
}

float Text::Build(const DrawState& state) {
    // Set at the canvas scale; animated scales above stretch the finished quads.
    float stretch = state.pixelsPerUnit / state.canvasScale;
    float widthPixels = state.screenRect.width / stretch;
    float heightPixels = state.screenRect.height / stretch;
    int pixelSize = FittedPixelSize(state.canvasScale, widthPixels, heightPixels);
    BreakKey breaks = MakeBreakKey(widthPixels, pixelSize);
    GlyphAtlas& atlas = System().Atlas();
    // Comes before the key reads the atlas generation, so growth caused by these glyphs is already
    // counted.
    AddExpectedGlyphs(pixelSize);
    QuadKey key{breaks, widthPixels, heightPixels, ellipsis, atlas.Generation(), align, verticalAlign};
    if (!(key == builtFor)) {
        BreakLines(breaks);
        // A glyph added part-way may grow the atlas and move the glyphs placed before it: build again.
        do {
            key.atlasGeneration = atlas.Generation();
            BuildQuads(widthPixels, heightPixels, pixelSize);
        } while (key.atlasGeneration != atlas.Generation());
        builtFor = key;
    }
    return stretch;
}

// Unlike Draw, this ignores alpha, so a fully faded text is still laid out.
void Text::Prepare(const DrawState& state) {
    // A panel scaled to nothing while hidden is set when it shows.
    if (!text.empty() && state.pixelsPerUnit > 0 && state.canvasScale > 0) {
        Build(state);
    }
}

void Text::Draw(const DrawState& state, std::vector<OverlayQuad>& out) {
    Colour c = Tinted(colour, state.tint);
    if (c.a <= 0 || text.empty()) {
        return;
    }
    float stretch = Build(state);
    GlyphAtlas& atlas = System().Atlas();
    // Unstretched glyphs land on whole pixels and stay sharp; while stretched, the origin keeps
    // its fraction so that motion does not jump.
    bool exact = std::fabs(stretch - 1) < 1e-4f;
    float originX = exact ? std::round(state.screenRect.x) : state.screenRect.x;
    float originY = exact ? std::round(state.screenRect.y) : state.screenRect.y;
    for (const GlyphQuad& glyph : quads) {
        Rectangle rect{originX + glyph.rect.x * stretch, originY + glyph.rect.y * stretch,
                       glyph.rect.width * stretch, glyph.rect.height * stretch};
        if (state.hasClip && IntersectRects(rect, state.clip).width <= 0) {
            continue;
        }
        OverlayQuad quad = MakeQuad(state, rect, c);
        quad.texture = &atlas.Texture();
        quad.uv = glyph.uv;
        out.push_back(quad);
    }
}

} // namespace zintor
