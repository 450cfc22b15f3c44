/*
 * Passes text to SDL once its video is found running; either failure returns false and fills error
 * if the caller gave one.
 */
#include "platform/services/Clipboard.h"

#include <SDL2/SDL.h>

namespace zintor {

bool Clipboard::SetText(const std::string& text, std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (error) {
            *error = "no window, so no clipboard";
        }
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        if (error) {
            *error = SDL_GetError();
        }
        return false;
    }
    return true;
}

} // namespace zintor
