#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace zintor {

/// Keeps a screen canvas readable in any window shape: on a portrait screen the interface scales with a
/// blend of the width and the height (portraitMatch), or with the width alone on a screen narrower than
/// the reference (a tall phone), so no row runs off its sides; on a landscape one (as wide as tall, or wider)
/// it scales with the height, so the portrait layout stands whole in the middle, as tall as the window, and
/// nothing stacks onto anything else. A canvas drawn off-screen (a share card) is left alone.
class CanvasShapeFit : public Component {
public:
    float portraitMatch = 0.5f;

    /// The match between width (0) and height (1) that a canvas of this reference resolution gets on a
    /// screen of width x height pixels (height >= 1).
    static float MatchFor(int width, int height, Vector2 reference, float portraitMatch);

protected:
    void OnCreate() override { Fit(); }
    void OnFrame() override { Fit(); }

private:
    void Fit();
};

} // namespace zintor
