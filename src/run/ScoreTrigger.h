#pragma once

#include "platform/core/Component.h"

namespace zintor {

/// A volume that adds points whenever any body leaves it.
class ScoreTrigger : public Component {
public:
    int scoreIncrease = 0;

protected:
    void OnTriggerExit(Collider& other) override;
};

} // namespace zintor
