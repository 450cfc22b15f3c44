#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

#include <string>
#include <string_view>
#include <vector>

namespace zintor {

class SceneObject;

/// One row of the pool: copies of a template, keyed by the template's tag.
struct ObjectPoolItem {
    const Template* objectToPool = nullptr;
    int amountToPool = 0;
    bool shouldExpand = true;
};

/// Makes the track pieces once, on its first frame, and hands out inactive copies by tag. A copy goes
/// back to the pool by being deactivated; nothing is destroyed until the scene goes.
class ObjectPooler : public Component {
public:
    static inline Ref<ObjectPooler> instance;

    std::vector<ObjectPoolItem> itemsToPool;
    std::vector<Ref<SceneObject>> pooledObjects;

    /// An inactive copy with this tag (the earliest made first), a new copy when every one is in use and
    /// a row with the tag may grow, or nullptr. The copy is returned still inactive. Allocates nothing
    /// unless the pool grows.
    SceneObject* GetPooledObject(std::string_view tag);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    SceneObject* MakeCopy(const Template& source);
};

} // namespace zintor
