#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class PathMovement;

/// Retires a segment that has stopped sliding once its renderer leaves every camera's view.
class RemoveTube : public Component {
public:
    Ref<PathMovement> pathMovement;

    bool WatchesLeavingView() const override { return true; }

protected:
    void OnLeftView() override;
};

} // namespace zintor
