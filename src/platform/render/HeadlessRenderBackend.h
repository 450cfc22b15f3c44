#pragma once

#include "platform/render/RenderBackend.h"

#include <map>

namespace zintor {

/// The backend of headless runs and tests: no GL, nothing is rasterised. It counts what it would have
/// drawn (without draw lists being gathered for it), and an image read back holds the background colour of
/// the last camera that cleared it (so a capture in a headless run gives a real, if plain, picture). A target
/// never drawn into reads as nothing (false), as with GL.
class HeadlessRenderBackend : public RenderBackend {
public:
    /// Whether anybody looks at what it would have drawn: a counting backend (tests, benchmarks) or one
    /// for nobody (the headless game, see RenderBackend::NothingSeen), which counts nothing.
    enum class Audience { Counted, Nobody };
    explicit HeadlessRenderBackend(Audience audience = Audience::Counted) : audience(audience) {}

    struct Stats {
        int frames = 0;
        int cameraDraws = 0;
        int meshDraws = 0;
        int particleQuads = 0;
        int overlayQuads = 0;
    };
    const Stats& GetStats() const { return stats; }

    bool WantsDrawLists() const override { return false; }
    bool NothingSeen() const override { return audience == Audience::Nobody; }
    void BeginFrame(int width, int height, const SceneLighting& lighting) override;
    void DrawCamera(const CameraDraw& draw) override;
    void FinishScene() override {}
    void DrawOverlay(const std::vector<OverlayQuad>& quads) override;
    bool ReadPixels(const RenderTarget* target, Rectangle rect, std::vector<uint8_t>& rgb) override;

private:
    Audience audience;
    Stats stats;
    int screenWidth = 0;
    int screenHeight = 0;
    Colour screenColour = Colour::Black();
    std::map<const RenderTarget*, Colour> targetColours;
};

} // namespace zintor
