#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <unordered_map>

namespace zintor {

/// The table of the game's texts in the chosen language, for the whole process: loaded from a shipped
/// language file, looked up by the key of each text element.
class LocalizationManager : public Component {
public:
    static inline Ref<LocalizationManager> instance;

    std::unordered_map<std::string, std::string> localizedText;
    /// Set once a load has completed; never cleared.
    bool isReady = false;
    static constexpr const char* kMissingText = "***No Text";
    std::string missingTextString = kMissingText;

    /// Loads the shipped language file fileName. A file that is missing, unreadable or not a good
    /// language file leaves the table (and isReady) as they were, and the log names the file and the
    /// fault. The sequence ends one frame after the table has been replaced.
    Sequence LoadLocalizedText(std::string fileName);
    bool GetIsReady() const { return isReady; }
    /// The text for key, or missingTextString for a key the table does not hold.
    const std::string& GetLocalizedValue(const std::string& key) const;

    /// The text for key from the registered manager: what code that sets a text uses. missingTextString
    /// while no table has loaded.
    static std::string Localize(const std::string& key);

protected:
    void OnCreate() override;

private:
    bool Load(const std::string& fileName);
};

} // namespace zintor
