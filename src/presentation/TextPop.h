#pragma once

#include "platform/core/Component.h"
#include "platform/core/OneShotClock.h"

#include <string>

namespace zintor {

class Text;

/// Makes a number seen to change: whenever the text on its object changes, the object swells to
/// peakScale and eases back to 1 over seconds of real time (a frozen game still shows it).
class TextPop : public Component {
public:
    float peakScale = 1.2f;
    float seconds = 0.2f;

    /// The scale for t seconds into a pop: 1 at the start and the end, peakScale at a third of the way.
    float ScaleAt(float t) const;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Text* text = nullptr;
    std::string shown;
    OneShotClock pop; // the pop under way, real time
};

} // namespace zintor
