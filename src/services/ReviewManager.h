#pragma once

#include "platform/core/Component.h"

#include <string>

namespace zintor {

/// The review dialogs' texts, in English until the scene gives them in the chosen language.
struct ReviewTexts {
    std::string title = "Are you enjoying Zintor?";
    std::string yes = "Yes";
    std::string no = "No";
    std::string rateMessage = "Would you mind taking a moment to rate the game?";
    std::string rate = "Rate Zintor";
    std::string decline = "No, Thanks";
    std::string remind = "Maybe Later";
    std::string contactMessage = "Would you like to discuss why and help improve the game?";

    /// The texts of the language files' "review." keys, in the chosen language.
    static ReviewTexts Localized();
};

/// Asks the player whether they enjoy the game: one who does is asked to rate it on the store, one who
/// does not is offered to write to the author. Keeps nothing between dialogs.
class ReviewManager : public Component {
public:
    std::string contactEmail;
    std::string appleId;
    std::string androidUrl;
    ReviewTexts texts;

    void ShowDialog();

private:
    void ShowDialogRate();
    void ShowDialogContact();
};

} // namespace zintor
