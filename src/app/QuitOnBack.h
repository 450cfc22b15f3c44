#pragma once

#include "platform/core/EngineSystem.h"

namespace zintor {

/// Until the game has its pause menu, "back" (Escape, the Android back key) ends the game cleanly.
class QuitOnBack : public EngineSystem {
public:
    void UpdateInterface(Engine& engine) override;
};

} // namespace zintor
