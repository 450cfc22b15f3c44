#pragma once

#include "platform/core/Component.h"

#include <string>

namespace zintor {

/// Sits in the first scene and hands over to the next one through the scene loader.
class StartupManager : public Component {
public:
    std::string sceneToLoad;

protected:
    void OnFirstFrame() override;
};

} // namespace zintor
