#pragma once

#include "platform/core/Component.h"

namespace zintor {

/// Hides its object while the run controller clears the track ahead of the ball for a continue.
class ClearPath : public Component {
protected:
    void OnFrame() override;
};

} // namespace zintor
