#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "run/GameNames.h"
#include "settings/Languages.h"

#include <memory>
#include <string>
#include <vector>

namespace zintor {

class Material;

/// The player's settings for the whole process, read from the key-value store when created; applies the
/// ball and track colours to the shared materials.
class SettingsManager : public Component {
public:
    static inline Ref<SettingsManager> instance;

    bool musicEnabled = true;
    bool soundEnabled = true;
    /// Rumble on PERFECT and on a miss, where the player's device has motors.
    bool vibrationEnabled = true;
    Colour ballColour;
    Colour pathColour;
    std::vector<Colour> ballColourRange;
    std::vector<Colour> pathColourRange;
    std::shared_ptr<Material> ballMat;
    std::shared_ptr<Material> tubeMat;
    std::shared_ptr<Material> tubeMat2;
    bool rightHanded = true;
    /// The languages the game offers, the default first.
    LanguageTable languages = Languages::kShipped;
    /// The language file: one of languages (a stored name of anything else gives the first one).
    std::string languageSet = GameNames::kEnglishFile;

    void UpdateColours();
    void UpdateHandMode();

    /// The range entry a stored swatch name selects: "n" is entry n - 1; anything else the first entry.
    static Colour SwatchColour(const std::vector<Colour>& range, const std::string& swatchName);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
};

} // namespace zintor
