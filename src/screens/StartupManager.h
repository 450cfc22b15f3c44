#pragma once

#include "platform/core/Component.h"

#include <string>

namespace zintor {

/// Sits in the first scene: loads the texts of the chosen language, then hands over to the next scene
/// through the scene loader, so every text of that scene shows in the language from its first frame.
class StartupManager : public Component {
public:
    std::string sceneToLoad;

protected:
    void OnFirstFrame() override;

private:
    void LoadLanguage();
};

} // namespace zintor
