#pragma once

#include "platform/core/Component.h"

namespace zintor {

/// For a scene without a settings panel of its own: on its first frame, brings the music and the
/// listener volume into line with the stored settings, since every scene load starts the music at full
/// volume.
class ApplyStoredSound : public Component {
protected:
    void OnFirstFrame() override;
};

} // namespace zintor
