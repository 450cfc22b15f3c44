#pragma once

#include "platform/core/Component.h"

#include <string>

namespace zintor {

/// Marks a text element of the interface with the key of its text: on its first frame it shows the
/// loaded table's text for the key. While no table has loaded it keeps the text it has.
class LocalizedText : public Component {
public:
    std::string key;

protected:
    void OnFirstFrame() override;
};

} // namespace zintor
