#pragma once

#include "platform/input/Haptics.h"

#include <cstdint>
#include <map>

struct _SDL_GameController; // NOLINT(bugprone-reserved-identifier): SDL's own name for SDL_GameController

namespace zintor {

/// Haptics on the open SDL game controllers: a pulse rumbles every connected pad that has motors (SDL
/// ignores one that has none). The controllers belong to the window's driver, which detaches this when
/// it closes them for good; a detached rumble does nothing.
class GamepadRumble : public Haptics {
public:
    using Controllers = std::map<int32_t, _SDL_GameController*>;
    explicit GamepadRumble(const Controllers* controllers) : controllers(controllers) {}

    void Pulse(float strength, float seconds) override;
    void Detach() { controllers = nullptr; }

private:
    const Controllers* controllers;
};

} // namespace zintor
