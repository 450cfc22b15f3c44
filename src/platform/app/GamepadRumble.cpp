#include "platform/app/GamepadRumble.h"

#include <SDL2/SDL.h>
#include <algorithm>

namespace zintor {

void GamepadRumble::Pulse(float strength, float seconds) {
    if (!controllers) {
        return;
    }
    strength = std::clamp(strength, 0.0f, 1.0f);
    seconds = std::clamp(seconds, 0.0f, 1.0f);
    // The heavy (low) motor carries the pulse, the light one gives it an edge.
    auto low = Uint16(strength * 0xFFFF);
    auto high = Uint16(strength * 0.6f * 0xFFFF);
    auto ms = Uint32(seconds * 1000 + 0.5f);
    for (const auto& [id, controller] : *controllers) {
        SDL_GameControllerRumble(controller, low, high, ms);
    }
}

} // namespace zintor
