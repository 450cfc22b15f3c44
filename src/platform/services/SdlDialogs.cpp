/*
 * Shows a dialog request as an SDL message box and hands the outcome to Answer. SDL blocks inside
 * Open until the box closes, so Answer is called before Open returns; only the fallback may answer
 * later, through the callback it is given.
 */
#include "platform/services/SdlDialogs.h"

#include "platform/core/Engine.h"

#include <SDL2/SDL.h>

#include <vector>

namespace zintor {

void SdlDialogs::Open(const DialogRequest& request) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        // No button answers Escape or Enter by itself: only a press counts as a choice.
        buttons.push_back({0, int(i), request.buttons[i].label.c_str()});
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = request.title.c_str();
    box.message = request.message.c_str();
    box.numbuttons = int(buttons.size());
    box.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        if (fallback) {
            fallback(request, [this](std::optional<size_t> choice) { Answer(choice); });
            return;
        }
        engine.GetLog().Warning(std::string("a dialog could not be shown: ") + SDL_GetError());
        Answer(std::nullopt);
        return;
    }
    // SDL gives -1 when the box closes without a press, which becomes no choice; 0 is the first
    // button.
    Answer(pressed >= 0 ? std::optional<size_t>(size_t(pressed)) : std::nullopt);
}

} // namespace zintor
