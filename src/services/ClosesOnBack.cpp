/*
 * Each frame, spends a waiting back press on close; without a callback it stays untaken.
 */
#include "services/ClosesOnBack.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace zintor {

void ClosesOnBack::OnFrame() {
    Input* input = GetEngine().GetSystem<Input>();
    if (close && input && input->TakeBackPress()) {
        close();
    }
}

} // namespace zintor
