#pragma once

#include "platform/core/Component.h"

#include <string>

namespace zintor {

/// Asks the player whether they enjoy the game: one who does is asked to rate it on the store, one who
/// does not is offered to write to the author. Keeps nothing between dialogs.
class ReviewManager : public Component {
public:
    std::string contactEmail;
    std::string appleId;
    std::string androidUrl;

    void ShowDialog();

private:
    void ShowDialogRate();
    void ShowDialogContact();
};

} // namespace zintor
