/*
 * Once per interface update, takes a pending back press from Input and asks the engine to quit
 * with code 0.
 */
#include "app/QuitOnBack.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace zintor {

void QuitOnBack::UpdateInterface(Engine& engine) {
    if (Input* input = engine.GetSystem<Input>(); input && input->TakeBackPress()) {
        engine.RequestQuit(0);
    }
}

} // namespace zintor
