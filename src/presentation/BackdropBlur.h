#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

namespace zintor {

class CanvasGroup;

/// Softens the game behind its open panels: each frame the scene's blur follows the most opaque of the
/// panels (its CanvasGroup's alpha while its object is active), so the view behind a card blurs in and
/// out with the card's own fade and no bright shape in it competes with the card's text. Disabled or
/// gone, it leaves the scene sharp.
class BackdropBlur : public Component {
public:
    std::vector<Ref<CanvasGroup>> panels;
    /// The blur with a panel fully shown, 0..1.
    float strength = 1;

protected:
    void OnFrame() override;
    void OnDisable() override;

private:
    void Apply(float blur);
};

} // namespace zintor
