#pragma once

#include "platform/ui/Graphic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zintor {

class UISystem;

/// A line or paragraph of UTF-8 text (Polish letters included) in the interface font, drawn in its
/// rectangle with an alignment, wrapped at spaces when wrap is set. Glyphs are rasterised at the size
/// they are drawn on the screen, so the text stays crisp at any window size. The lines are laid out
/// again only when the text, its size, its rectangle, the canvas scale or the text size change: an
/// unchanged text costs no allocation per frame. Text takes no touches unless asked (labels sit on
/// buttons).
///
/// Larger text (UISystem::TextScale above 1) sets every text larger by that factor as far as it still
/// fits its rectangle (its lines no wider, its block no taller, no word cut in two), and never smaller
/// than fontSize; a
/// text that fits a card by its preferred size (a content-size fitter) takes the whole factor.
class Text final : public Graphic {
public:
    enum class Align { Left, Centre, Right };
    enum class VerticalAlign { Top, Middle, Bottom };

    Text() { takesTouches = false; }

    const std::string& GetText() const { return text; }
    /// Invalid UTF-8 bytes are drawn as U+FFFD.
    void SetText(std::string_view value);

    /// Em size in canvas units (reference pixels).
    float fontSize = 40;
    bool bold = false;
    Align align = Align::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wrap = true;
    /// A line wider than the rectangle is cut at the last whole letter that leaves room for an ellipsis
    /// ("…"), which ends it (a name in a row of a table). Off, a line too long runs past the rectangle.
    bool ellipsis = false;
    /// Multiplies the font's own line height.
    float lineSpacing = 1;

    /// The widest line without wrapping, canvas units, at the canvas scale pixelsPerUnit.
    float PreferredWidth(float pixelsPerUnit);
    /// The height of all lines wrapped at width (canvas units).
    float PreferredHeight(float width, float pixelsPerUnit);
    /// Room for a text of up to characters codepoints on up to lineCount lines: setting and drawing
    /// one that fits allocates nothing in this Text (a glyph the atlas has not seen yet is the atlas's
    /// own). Pooled labels call it when they are made, before play, so their first showing is free.
    void Reserve(size_t characters, size_t lineCount);
    /// Characters this label will show later (a score's digits): whenever it is laid out at a new size
    /// they go into the atlas too, so a text made of them later draws without rasterising. A label that
    /// waits inactive (a pooled piece's) has them put in at the next layout, at the size its canvas
    /// gives it, before it is ever shown.
    void ExpectCharacters(std::string_view characters);
    /// Puts the expected characters into the atlas at the size this text takes on a canvas of this
    /// scale (screen pixels per canvas unit); nothing when they are there already.
    void PrepareExpected(float canvasScale) { AddExpectedGlyphs(ScaledPixelSize(canvasScale)); }
    /// Lines in the latest layout.
    int LineCount() const { return int(lines.size()); }
    /// The latest drawing's size (pixels per em), its widest line and the height of its lines, pixels
    /// at the canvas scale: what a check of the fit reads.
    int DrawnPixelSize() const { return builtFor.breaks.pixelSize; }
    float WidestLine() const;
    float BlockHeight() const;
    /// Whether the latest layout had to cut a word that is wider than the rectangle in two.
    bool WordBroken() const { return wordBroken; }

    void Draw(const DrawState& state, std::vector<OverlayQuad>& out) override;
    /// Lays the lines out and builds the glyphs as Draw would, drawing nothing.
    void Prepare(const DrawState& state) override;

private:
    struct Line {
        int begin, end; ///< glyph range, trailing spaces excluded
        float width;    ///< pixels
    };
    struct GlyphQuad {
        Rectangle rect; ///< pixels at the canvas scale, from the rectangle's lower left
        Rectangle uv;
    };
    /// What the line breaks depend on.
    struct BreakKey {
        uint32_t textVersion = 0;
        int pixelSize = 0;
        float width = -1; ///< pixels
        float lineSpacing = 0;
        bool bold = false, wrap = false;
        bool operator==(const BreakKey&) const = default;
    };
    /// What the glyph quads depend on besides the line breaks.
    struct QuadKey {
        BreakKey breaks;
        float width = -1;  ///< pixels
        float height = -1; ///< pixels
        bool ellipsis = false;
        uint32_t atlasGeneration = 0;
        Align align = Align::Left;
        VerticalAlign verticalAlign = VerticalAlign::Top;
        bool operator==(const QuadKey&) const = default;
    };

    /// What the larger size that fits depends on.
    struct FitKey {
        uint32_t textVersion = 0;
        int authored = 0, larger = 0;
        float width = -1, height = -1; ///< pixels
        float lineSpacing = 0;
        bool bold = false, wrap = false, ellipsis = false;
        bool operator==(const FitKey&) const = default;
    };

    UISystem& System();
    /// fontSize at this scale, as authored, and with the interface's text size.
    int PixelSize(float pixelsPerUnit) const;
    int ScaledPixelSize(float pixelsPerUnit);
    /// The largest size from the authored one up to the scaled one whose lines fit the rectangle.
    int FittedPixelSize(float canvasScale, float widthPixels, float heightPixels);
    BreakKey MakeBreakKey(float widthPixels, int pixelSize) const;
    void Decode();
    void Measure(int pixelSize);
    void BreakLines(const BreakKey& key);
    void BuildQuads(float widthPixels, float heightPixels, int pixelSize);
    /// Where a line too wide for widthPixels is cut to end in an ellipsis of ellipsisWidth pixels: the
    /// glyph index after the last one kept, and the kept glyphs' width.
    std::pair<int, float> CutForEllipsis(const Line& line, float widthPixels, float ellipsisWidth) const;
    /// Brings the lines and glyph quads up to date for this state; the stretch from canvas to screen.
    float Build(const DrawState& state);
    void AddExpectedGlyphs(int pixelSize);

    std::string text;
    uint32_t textVersion = 1;
    UISystem* system = nullptr;

    // Caches, reused from layout to layout.
    uint32_t decodedVersion = 0;
    std::vector<uint32_t> codepoints;
    int measuredSize = 0;
    uint32_t measuredVersion = 0;
    bool measuredBold = false;
    std::vector<float> advances; ///< pixels, kerning with the next character included
    float ascent = 0, lineHeight = 0;
    std::vector<Line> lines;
    bool wordBroken = false;
    std::vector<GlyphQuad> quads;
    BreakKey brokenFor;
    QuadKey builtFor;
    FitKey fittedFor;
    int fittedSize = 0;
    std::vector<uint32_t> expected; ///< ExpectCharacters, decoded
    int expectedSize = 0;           ///< the pixel size they were put into the atlas at
    bool expectedBold = false;
};

} // namespace zintor
