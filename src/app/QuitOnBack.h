#pragma once

#include "platform/core/EngineSystem.h"

namespace zintor {

/// "Back" (Escape, the Android back key) that no screen took for itself (an open panel closes on it)
/// ends the game cleanly.
class QuitOnBack : public EngineSystem {
public:
    void UpdateInterface(Engine& engine) override;
};

} // namespace zintor
