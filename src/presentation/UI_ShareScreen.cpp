/*
 * Copies three ready-made strings onto the result card; each text is optional, and a missing one
 * does not stop the others.
 */
#include "presentation/UI_ShareScreen.h"

#include "platform/ui/Text.h"

namespace zintor {

void UI_ShareScreen::UpdateText(const std::string& score, const std::string& good,
                                const std::string& perfect) {
    if (endScoreText) {
        endScoreText->SetText(score);
    }
    if (endGoodText) {
        endGoodText->SetText(good);
    }
    if (endPerfectText) {
        endPerfectText->SetText(perfect);
    }
}

} // namespace zintor
