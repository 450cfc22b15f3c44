#pragma once

#include "platform/services/Dialogs.h"

#include <string>
#include <vector>

namespace zintor {

/// Stands in for the dialogs in tests and headless runs: keeps every dialog that came on screen and
/// answers only when told, as a player would.
class ScriptedDialogs : public Dialogs {
public:
    using Dialogs::Dialogs;

    /// Presses the button with this label on the dialog on screen; false when there is none.
    bool Press(const std::string& label) {
        const DialogRequest* up = Current();
        for (size_t i = 0; up && i < up->buttons.size(); ++i) {
            if (up->buttons[i].label == label) {
                Answer(i);
                return true;
            }
        }
        return false;
    }
    /// Closes the dialog on screen without a press.
    void Dismiss() { Answer(std::nullopt); }

    std::vector<DialogRequest> shown;

protected:
    void Open(const DialogRequest& request) override { shown.push_back(request); }
};

} // namespace zintor
