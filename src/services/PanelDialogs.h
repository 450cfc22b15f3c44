#pragma once

#include "platform/services/Dialogs.h"

namespace zintor {

/// The game's dialogs, on the desktop and in a browser. A desktop's message box stops every frame while
/// it is up, and a browser's own boxes (alert, confirm) stop the whole page and offer only OK and Cancel,
/// so every dialog comes up as the game's panel instead (DialogPanel):
/// the title, the message and the buttons asked for, in that order, with the game running on behind it.
/// A tap on a button answers with its index; the back key, or the panel going with its scene, answers
/// "closed".
class PanelDialogs : public Dialogs {
public:
    using Dialogs::Dialogs;

protected:
    void Open(const DialogRequest& request) override;
};

} // namespace zintor
