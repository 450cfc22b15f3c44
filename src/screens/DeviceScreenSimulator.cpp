#include "screens/DeviceScreenSimulator.h"

#include "platform/core/Engine.h"

namespace zintor {

void DeviceScreenSimulator::OnCreate() {
    GetEngine().Destroy(&GetObject());
    if (!instance) {
        instance = this;
    }
    // A later copy is already on its way out; asking again changes nothing.
    GetObject().MarkSurvivesSceneLoads();
}

} // namespace zintor
