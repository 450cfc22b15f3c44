#pragma once

#include "platform/core/Component.h"

namespace zintor {

/// Sends its whole piece back to the pool once its renderer leaves every camera's view.
class ReturnToPool : public Component {
public:
    bool WatchesLeavingView() const override { return true; }

protected:
    void OnLeftView() override;
};

} // namespace zintor
