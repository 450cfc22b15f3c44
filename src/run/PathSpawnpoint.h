#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class SceneObject;

/// Marks where the ball is put back on a continue.
class PathSpawnpoint : public Component {
public:
    Ref<SceneObject> spawnPoint;
};

} // namespace zintor
