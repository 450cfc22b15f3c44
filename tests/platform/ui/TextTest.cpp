/*
 * Checks how labels become glyph quads: decoding, kerning, wrapping, alignment, and how little
 * work is repeated. TextFixture puts one label on a half-scale screen and steps once; a test then
 * changes the text, steps again and reads the quads. The atlas texture's version shows whether a
 * glyph was rasterised, and the allocation counter shows whether showing a label cost memory.
 * Tests using the counter warm everything up first, so the measured span holds just the showing
 * itself.
 */
#include "ui/UIWorld.h"

#include "platform/core/AllocationCounter.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace zintor;
using namespace zintor::test;

namespace {

struct TextFixture {
    // The screen is half the 1080-wide reference, so the font size of 60 below is drawn at 30
    // pixels.
    UIWorld world{540, 960};
    Text* text = nullptr;
    RectTransform* rect = nullptr;

    TextFixture(const char* value, Vector2 size) {
        world.Build([&] {
            rect = world.MakeRect("Label", world.MakeCanvas());
            rect->Place({0.5f, 0.5f}, {0, 0}, size);
            text = rect->GetObject().AddComponent<Text>();
            text->SetText(value);
            text->fontSize = 60;
        });
        world.Step();
    }
    // Returns a copy of everything drawn, so a result kept across a Step still holds the old
    // frame. It counts glyphs only as long as the scene draws nothing but text.
    std::vector<OverlayQuad> Glyphs() const { return world.drawList->quads; }
};

TEST(Texts, PolishLettersEachGetAGlyphAndInvalidBytesAReplacement) {
    TextFixture f("Zażółć gęślą jaźń", {1000, 200});
    // 6 + 5 + 4 letters. Counting bytes instead would give more, as the accented letters take two
    // each in UTF-8.
    EXPECT_EQ(f.Glyphs().size(), 15u) << "one quad per visible letter, none for spaces";
    for (const OverlayQuad& quad : f.Glyphs()) {
        EXPECT_EQ(quad.texture, &f.world.ui->Atlas().Texture());
        EXPECT_GT(quad.rect.width, 0);
    }
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape. 0xff cannot occur in valid UTF-8.
    f.text->SetText("a\xff"
                    "b");
    f.world.Step();
    EXPECT_EQ(f.Glyphs().size(), 3u) << "the stray byte shows as U+FFFD";
}

TEST(Texts, UnchangedTextIsNotLaidOutOrRasterisedAgain) {
    TextFixture f("Wynik: 120", {1000, 200});
    uint32_t version = f.world.ui->Atlas().Texture().version;
    std::vector<OverlayQuad> before = f.Glyphs();
    // Setting an equal string must count as no change, so neither the version nor a rectangle may
    // move.
    f.text->SetText("Wynik: 120");
    f.world.Step(3);
    EXPECT_EQ(f.world.ui->Atlas().Texture().version, version);
    ASSERT_EQ(f.Glyphs().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(f.Glyphs()[i].rect, before[i].rect);
    }
    // Only the 9 is new to the atlas, so the version rises because of that one glyph.
    f.text->SetText("Wynik: 129");
    f.world.Step();
    EXPECT_GT(f.world.ui->Atlas().Texture().version, version) << "a new digit is rasterised";
}

TEST(Texts, AReservedLabelShowsItsFirstTextWithoutAllocating) {
    // The first label draws more glyphs than both will later, so the draw list already has room.
    TextFixture f("PERFECT GOOD PERFECT", {1000, 200});
    Text* reserved = nullptr;
    f.world.Build([&] {
        RectTransform* rect = f.world.MakeRect("Pooled", f.world.MakeCanvas());
        rect->Place({0.5f, 0.5f}, {0, -200}, {1000, 200});
        reserved = rect->GetObject().AddComponent<Text>();
        reserved->fontSize = 60;
        reserved->Reserve(7, 2);
    });
    f.world.Step(2);
    // Shortened before the counter is read, so the cost of this label's own change is not
    // measured.
    f.text->SetText("GOOD");
    f.world.Step(2);
    uint64_t before = AllocationsSoFar();
    reserved->SetText("PERFECT");
    f.world.Step();
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
    // GOOD gives 4 and PERFECT gives 7.
    EXPECT_EQ(f.Glyphs().size(), 11u);
}

TEST(Texts, AFadedPanelIsMadeReadySoItsFirstShowingAllocatesNothing) {
    // The visible label draws more glyphs first than the panel will, so the draw list already has room.
    TextFixture f("CONTINUE 1234 CONTINUE", {1000, 200});
    CanvasGroup* group = nullptr;
    Text* label = nullptr;
    Text* count = nullptr;
    f.world.Build([&] {
        RectTransform* panel = f.world.MakeRect("Panel", f.world.MakeCanvas());
        group = panel->GetObject().AddComponent<CanvasGroup>();
        group->alpha = 0;
        auto text = [&](const char* name, float y, const char* value) {
            RectTransform* rect = f.world.MakeRect(name, &panel->GetObject());
            rect->Place({0.5f, 0.5f}, {0, y}, {1000, 200});
            Text* t = rect->GetObject().AddComponent<Text>();
            t->fontSize = 50; // a size nothing else has drawn at
            t->SetText(value);
            return t;
        };
        label = text("Label", 200, "CONTINUE");
        count = text("Count", -200, "0");
        count->Reserve(6, 1);
        // The label starts as "0" but will show other digits, so they are named ahead to be in the
        // atlas before the panel appears.
        count->ExpectCharacters("0123456789");
    });
    f.world.Step(2);
    count->SetText("1234"); // set while hidden, as the end of a run fills its panel
    // Empties the visible label, leaving the panel's 8 + 4 glyphs as the only ones to count.
    f.text->SetText("");
    f.world.Step();
    uint64_t before = AllocationsSoFar();
    // The alpha is the only change inside the measured span, so layout and glyphs must be ready
    // from the hidden frames.
    group->alpha = 1;
    f.world.Step();
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
    EXPECT_EQ(f.Glyphs().size(), 12u) << "both labels show";
    EXPECT_EQ(label->LineCount(), 1);
}

TEST(Texts, APooledLabelWaitingInactiveFindsItsExpectedGlyphsInTheAtlasWhenFirstShown) {
    // The visible label draws more glyphs first than the pooled one will, so the draw list has room.
    TextFixture f("x0123456789 x0123456789", {1000, 200});
    Text* pooled = nullptr;
    f.world.Build([&] {
        RectTransform* rect = f.world.MakeRect("Pooled", f.world.MakeCanvas());
        rect->Place({0.5f, 0.5f}, {0, -200}, {1000, 200});
        pooled = rect->GetObject().AddComponent<Text>();
        // It draws at 32 pixels and the visible label at 30, so the two share no glyphs and this
        // label's must come from ExpectCharacters.
        pooled->fontSize = 64; // a size nothing else draws at
        pooled->Reserve(4, 1);
        pooled->ExpectCharacters("x0123456789");
        // Inactive from the start, unlike the faded panel above, so its glyphs must be prepared
        // without it ever having been shown.
        rect->GetObject().SetActive(false);
    });
    f.world.Step(2);
    f.text->SetText("");
    f.world.Step();
    // Read after the warm-up frames, when the expected characters should already be in the
    // texture.
    uint32_t version = f.world.ui->Atlas().Texture().version;
    uint64_t before = AllocationsSoFar();
    pooled->SetText("x12");
    pooled->GetObject().SetActive(true);
    f.world.Step();
    EXPECT_EQ(f.world.ui->Atlas().Texture().version, version) << "no glyph rasterised at its first showing";
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
    EXPECT_EQ(f.Glyphs().size(), 3u);
}

TEST(Texts, APairsKerningMovesItsSecondLetterAndNoOther) {
    // "Ta" is kerned tight in the font and "ap" is not: the "a" tucks under the T's bar, and the "p" keeps
    // its usual distance from the "a".
    TextFixture f("Tap", {1000, 200});
    const FontFace& face = f.world.ui->Font(false);
    GlyphAtlas& atlas = f.world.ui->Atlas();
    const int px = 30; // 60 canvas units on a 540-wide screen
    // Kerning of less than half a pixel could vanish in the rounding, and the test would prove
    // nothing.
    ASSERT_LT(face.Kerning('T', 'a', px), -0.5f);
    ASSERT_EQ(f.Glyphs().size(), 3u);
    // Taking the glyph's own offset from its left edge gives the pen's starting point, which the
    // later glyphs are measured from.
    float pen = 0, firstLeft = f.Glyphs()[0].rect.x - float(atlas.Get(face, 0, px, 'T').xOffset);
    const char* letters = "Tap";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(letters[i]);
        if (i > 0) {
            // The pen keeps its fractions and only the drawn position is rounded, so errors do not
            // add up: pens at 14.4 and 28.8 draw at 14 and 29, not 14 and 28.
            pen += face.Advance(uint32_t(letters[i - 1]), px) + face.Kerning(letters[i - 1], letters[i], px);
        }
        float left = std::round(pen) + float(atlas.Get(face, 0, px, uint32_t(letters[i])).xOffset);
        EXPECT_NEAR(f.Glyphs()[i].rect.x - firstLeft, left, 0.01f);
    }
}

TEST(Texts, WrapAtSpacesWithinTheRectangleAndAlign) {
    TextFixture f("Dotknij ekranu, aby zatrzymać rurę we właściwym miejscu", {500, 600});
    // Can be read once, since the later changes touch only the text's settings and not its
    // rectangle.
    Rectangle box = f.rect->ScreenRect();
    EXPECT_GT(f.text->LineCount(), 2);
    // The small margins allow for glyph shapes that reach slightly past their advance.
    for (const OverlayQuad& quad : f.Glyphs()) {
        EXPECT_GE(quad.rect.x, box.x - 2);
        EXPECT_LE(quad.rect.XMax(), box.XMax() + 2);
        EXPECT_LE(quad.rect.YMax(), box.YMax() + 1) << "top-aligned lines start at the top";
    }
    auto rightmost = [&] {
        float edge = 0;
        for (const OverlayQuad& quad : f.Glyphs()) {
            edge = std::max(edge, quad.rect.XMax());
        }
        return edge;
    };
    f.text->align = Text::Align::Right;
    f.world.Step();
    // The last letter may stop a little before the edge because of its own side spacing, hence 3
    // pixels.
    EXPECT_NEAR(rightmost(), box.XMax(), 3);
    // Without wrapping the text must stay on one line even though it is wider than the 250-pixel
    // box.
    f.text->wrap = false;
    f.world.Step();
    EXPECT_EQ(f.text->LineCount(), 1);
}

TEST(Texts, AFitterSizesTheRectangleToTheText) {
    // The box starts far too small, so it can reach the expected size only through the fitter.
    TextFixture f("Ustawienia", {10, 10});
    auto* fitter = f.rect->GetObject().AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
    f.world.Step();
    float width = f.rect->LayoutRect().width;
    EXPECT_GT(width, 200);
    EXPECT_EQ(f.text->LineCount(), 1) << "a box the width of the line does not break it";
    // 0.5 is the canvas scale, 540 / 1080. The height must follow from the fitted width, not from
    // the starting width of 10.
    EXPECT_NEAR(f.rect->LayoutRect().height, f.text->PreferredHeight(width, 0.5f), 1e-3f);
}

} // namespace

TEST(Texts, TheGlyphAtlasGrowsTallerWithoutMovingAGlyph) {
    UIWorld world{540, 960};
    GlyphAtlas& atlas = world.ui->Atlas();
    const FontFace& face = world.ui->Font(true);
    const OverlayTexture& texture = atlas.Texture();
    // The growth checks below need an atlas still at its starting size, so this world draws
    // nothing first.
    ASSERT_EQ(texture.width, GlyphAtlas::kInitialSize);
    ASSERT_EQ(texture.height, GlyphAtlas::kInitialHeight);
    // Glyph and texels are copied as they were when placed, to be compared after the texture has
    // grown.
    struct Placed {
        uint32_t codepoint;
        GlyphAtlas::Glyph glyph;
        int heightThen;
        std::vector<uint8_t> texels;
    };
    // Copies a glyph's rows, one byte per texel, with the texture's width as the stride. The
    // texture is held by reference, so after the growth it reads the new pixels.
    auto texelsOf = [&texture](const GlyphAtlas::Glyph& g) {
        std::vector<uint8_t> out;
        for (int row = 0; row < g.height; ++row) {
            const uint8_t* at = &texture.pixels[size_t(g.y + row) * size_t(texture.width) + size_t(g.x)];
            out.insert(out.end(), at, at + g.width);
        }
        return out;
    };
    // Big capitals fill the first 128 rows within a few shelves.
    std::vector<Placed> placed;
    uint32_t generation = atlas.Generation();
    // Stops at the first glyph that makes the texture grow; if none does, the height assertion
    // after the loop fails.
    for (uint32_t c = 'A'; c <= 'Z' && texture.height == GlyphAtlas::kInitialHeight; ++c) {
        const GlyphAtlas::Glyph& g = atlas.Get(face, 1, 90, c);
        // The height is read after Get, so the glyph that caused the growth is stored with the new
        // height, which its v already refers to.
        placed.push_back({c, g, texture.height, texelsOf(g)});
    }
    ASSERT_EQ(texture.height, 2 * GlyphAtlas::kInitialHeight) << "taller, the same width";
    EXPECT_EQ(texture.width, GlyphAtlas::kInitialSize);
    // A glyph at row 64 has v = 0.5 at height 128 but 0.25 at 256, so quads laid out earlier would
    // point at the wrong rows.
    EXPECT_NE(atlas.Generation(), generation) << "every v changed, so texts lay out again";
    EXPECT_EQ(texture.pixels.size(), size_t(texture.width) * size_t(texture.height));
    int lowest = 0;
    for (const Placed& p : placed) {
        const GlyphAtlas::Glyph& now = atlas.Get(face, 1, 90, p.codepoint);
        EXPECT_EQ(now.x, p.glyph.x) << char(p.codepoint);
        EXPECT_EQ(now.y, p.glyph.y) << char(p.codepoint);
        EXPECT_EQ(texelsOf(now), p.texels) << char(p.codepoint);
        // v is exact: the texel row over the new height, as it was over the old one.
        EXPECT_EQ(now.uv.y, float(now.y) / float(texture.height));
        // Multiplying each v by the height it was made for gives the texel row, which must be the
        // same before and after. Heights of 128 and 256 are powers of two, so exact comparison is
        // possible.
        EXPECT_EQ(now.uv.y * float(texture.height), p.glyph.uv.y * float(p.heightThen));
        lowest = std::max(lowest, now.y + now.height);
    }
    EXPECT_GT(lowest, GlyphAtlas::kInitialHeight) << "the glyph that did not fit lies below the old bottom";
}
