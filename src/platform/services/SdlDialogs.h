#pragma once

#include "platform/services/Dialogs.h"

namespace zintor {

/// Native message boxes through SDL, over the game's window. The box is modal while it is up (the
/// frame that opens it waits for the player); the choice is handed on in the next frame like any
/// other. A box the system cannot show counts as closed, with a warning.
class SdlDialogs : public Dialogs {
public:
    using Dialogs::Dialogs;

protected:
    void Open(const DialogRequest& request) override;
};

} // namespace zintor
