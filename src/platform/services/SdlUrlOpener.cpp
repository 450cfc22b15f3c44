/*
 * Hands an address to SDL, whose zero for success becomes true.
 */
#include "platform/services/SdlUrlOpener.h"

#include <SDL2/SDL.h>

namespace zintor {

bool SdlUrlOpener::OpenAllowed(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

} // namespace zintor
