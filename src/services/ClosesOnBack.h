#pragma once

#include "platform/core/Component.h"

#include <functional>

namespace zintor {

/// On the root of a panel that a service opens over the game (the leaderboard, the share panel):
/// "back" (Escape, Android's back, a gamepad's B) closes it, and goes no further.
class ClosesOnBack : public Component {
public:
    std::function<void()> close;

protected:
    void OnFrame() override;
};

} // namespace zintor
