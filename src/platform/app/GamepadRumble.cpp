#include "platform/app/GamepadRumble.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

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
    auto ms = Uint32(std::lround(seconds * 1000));
    for (const auto& [id, controller] : *controllers) {
        SDL_GameControllerRumble(controller, low, high, ms);
    }
}

} // namespace zintor
