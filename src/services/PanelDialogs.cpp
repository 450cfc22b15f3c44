#include "services/PanelDialogs.h"

#include "services/DialogPanel.h"

namespace zintor {

void PanelDialogs::Open(const DialogRequest& request) {
    // The panel goes before the dialogs do (the engine tears its objects down first), so the answer
    // always finds them.
    DialogPanel::Show(engine, request, [this](std::optional<size_t> choice) { Answer(choice); });
}

} // namespace zintor
