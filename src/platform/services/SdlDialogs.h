#pragma once

#include "platform/services/Dialogs.h"

namespace zintor {

/// Native message boxes through SDL, over the game's window. The box is modal while it is up (the
/// frame that opens it waits for the player); the choice is handed on in the next frame like any
/// other. A box the system cannot show goes to the fallback (an in-game panel), or without one counts as
/// closed, with a warning.
class SdlDialogs : public Dialogs {
public:
    using Dialogs::Dialogs;
    /// Shows a dialog some other way and calls back with the pressed button's index, or with nothing
    /// when it was closed; the answer may come in any later frame.
    using Fallback = std::function<void(const DialogRequest&, std::function<void(std::optional<size_t>)>)>;
    void SetFallback(Fallback f) { fallback = std::move(f); }

protected:
    void Open(const DialogRequest& request) override;

private:
    Fallback fallback;
};

} // namespace zintor
