#include "platform/app/StatsOverlay.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zintor {

namespace {

constexpr float kFontPixels = 13;  // at pixel scale 1
constexpr float kMarginPixels = 6; // from the window's corner, and around the text
constexpr Colour kBoxColour{0, 0, 0, 0.65f};
constexpr Colour kTextColour{0.85f, 1, 0.85f, 1};
// Every character a figure can bring: put into the atlas with the first text, so that a new digit later
// adds no glyph (which would allocate).
constexpr const char* kFigureCharacters = "0123456789.-+einfa ";

} // namespace

StatsOverlay::StatsOverlay(const FrameStats& s) : stats(s) {
    quads.reserve(size_t{4} * 96);
}

void StatsOverlay::Toggle() {
    visible = !visible;
    framesToRefresh = 0; // shown: the figures are fresh at once
}

void StatsOverlay::Refresh(Engine& engine) {
    FrameStats::Summary s = stats.Summarise();
    auto spread = [](std::array<char, 96>& line, const char* what, const FrameStats::Summary::Spread& h) {
        std::snprintf(line.data(), line.size(), "%s p50 %.2f  p95 %.2f  p99 %.2f  max %.2f", what, h.p50,
                      h.p95, h.p99, h.max);
    };
    spread(lines[0], "frame ms", s.wallMs);
    spread(lines[1], "CPU ms  ", s.cpuMs);
    std::snprintf(lines[2].data(), lines[2].size(), "allocations/frame  mean %.3f  max %.0f  driver %.1f",
                  s.allocationsMean, s.allocationsMax, s.driverAllocationsMean);
    char memory[32];
    FrameStats::FormatMemory(s.peakResidentMb, memory, sizeof memory);
    std::snprintf(lines[3].data(), lines[3].size(), "peak memory  %s", memory);

    UISystem* ui = engine.GetSystem<UISystem>();
    const Screen* screen = engine.GetSystem<Screen>();
    quads.clear();
    if (!ui || !screen) {
        return;
    }
    int pixelSize = std::max(8, int(std::lround(kFontPixels * std::max(0.5f, screen->PixelScale()))));
    for (const char* c = kFigureCharacters; *c; ++c) {
        ui->Atlas().Get(ui->Font(false), 0, pixelSize, uint32_t(*c));
    }
    Lay(*ui, pixelSize, screen->Height());
    if (ui->Atlas().Generation() != atlasGeneration) {
        // The atlas started over while the glyphs went in: those placed first moved.
        atlasGeneration = ui->Atlas().Generation();
        Lay(*ui, pixelSize, screen->Height());
    }
}

void StatsOverlay::Lay(UISystem& ui, int pixelSize, int screenHeight) {
    quads.clear();
    quads.push_back({}); // the box, sized once the text is known
    const FontFace& face = ui.Font(false);
    GlyphAtlas& atlas = ui.Atlas();
    FontFace::VerticalMetrics m = face.Metrics(pixelSize);
    float lineHeight = std::round(m.ascent + m.descent + m.lineGap);
    float margin = std::round(kMarginPixels * float(pixelSize) / kFontPixels);
    float left = 2 * margin, top = float(screenHeight) - 2 * margin;
    float widest = 0;
    for (int row = 0; row < kLines; ++row) {
        float baseline = top - std::round(m.ascent) - float(row) * lineHeight;
        float pen = left;
        uint32_t previous = 0;
        for (const char* c = lines[row].data(); *c; ++c) {
            auto codepoint = uint32_t(static_cast<unsigned char>(*c));
            if (previous) {
                pen += face.Kerning(previous, codepoint, pixelSize);
            }
            const GlyphAtlas::Glyph& glyph = atlas.Get(face, 0, pixelSize, codepoint);
            if (glyph.width > 0 && glyph.height > 0) {
                OverlayQuad q;
                float glyphTop = baseline - float(glyph.yOffset);
                q.rect = {std::round(pen) + float(glyph.xOffset), glyphTop - float(glyph.height),
                          float(glyph.width), float(glyph.height)};
                q.uv = glyph.uv;
                q.colour = kTextColour;
                q.texture = &atlas.Texture();
                quads.push_back(q);
            }
            pen += face.Advance(codepoint, pixelSize);
            previous = codepoint;
        }
        widest = std::max(widest, pen - left);
    }
    OverlayQuad& box = quads.front();
    float height = float(kLines) * lineHeight + 2 * margin;
    box.rect = {margin, top + margin - height, widest + 2 * margin, height};
    box.colour = kBoxColour;
    box.cornerRadius = margin;
}

void StatsOverlay::Append(Engine& engine) {
    if (OverlayDrawList* list = engine.GetSystem<OverlayDrawList>()) {
        // Room for the longest text the overlay can show, so a figure that grows a digit does not grow
        // the list (the interface's own quads may have left it just big enough for the latest text).
        list->quads.reserve(list->quads.size() + quads.capacity());
        list->quads.insert(list->quads.end(), quads.begin(), quads.end());
    }
}

void StatsOverlay::UpdateInterface(Engine& engine) {
    if (!visible) {
        return;
    }
    const UISystem* ui = engine.GetSystem<UISystem>();
    if (--framesToRefresh <= 0 || (ui && ui->Atlas().Generation() != atlasGeneration)) {
        if (ui) {
            atlasGeneration = ui->Atlas().Generation();
        }
        Refresh(engine);
        framesToRefresh = kRefreshFrames;
    }
    Append(engine);
}

void StatsOverlay::PrepareCamera(Engine& engine, Camera&) {
    if (visible) {
        Append(engine);
    }
}

} // namespace zintor
