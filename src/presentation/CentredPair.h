#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class Text;

/// Keeps two texts side by side as one line centred on the centre x of their parent, gap canvas units
/// apart, whatever their widths: a label and the number after it ("BEST 12"). Each text keeps its own
/// rectangle's size; the first is right-aligned in its rectangle, the second left-aligned.
class CentredPair : public Component {
public:
    Ref<Text> first;
    Ref<Text> second;
    float gap = 18;

protected:
    void OnFrame() override;
};

} // namespace zintor
