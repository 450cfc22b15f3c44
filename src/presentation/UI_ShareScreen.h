#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace zintor {

class Text;

/// The text holder on the result card that a share captures.
class UI_ShareScreen : public Component {
public:
    Ref<Text> endScoreText;
    Ref<Text> endGoodText;
    Ref<Text> endPerfectText;

    void UpdateText(const std::string& score, const std::string& good, const std::string& perfect);
};

} // namespace zintor
