/*
 * Builds a stock of inactive scene objects up front and lends them out by tag. OnFirstFrame fills
 * pooledObjects row by row through MakeCopy, and GetPooledObject searches that list before letting
 * a row grow. An object counts as free whenever it is inactive, so a caller has to activate what
 * it receives before asking again, or it gets the same object twice.
 */
#include "run/ObjectPooler.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "run/GameManager.h"

namespace zintor {

namespace {
// A copy's renderers get their own materials ready now, so that a piece fading in for the first time in
// play does not allocate one.
void PrepareRenderers(const SceneObject& object, std::vector<MeshRenderer*>& found) {
    found.clear();
    object.GetComponents(found);
    for (MeshRenderer* renderer : found) {
        renderer->PrepareOwnCopy();
    }
    for (const Transform* child : object.GetTransform().Children()) {
        // The list is shared by the whole recursion and emptied on entry, which works because this
        // object's renderers are finished before the children are visited.
        PrepareRenderers(child->GetObject(), found);
    }
}
} // namespace

void ObjectPooler::OnCreate() {
    if (!instance) {
        instance = this;
    }
}

SceneObject* ObjectPooler::MakeCopy(const Template& source) {
    SceneObject* copy = GetEngine().Instantiate(source);
    if (!copy) {
        return nullptr;
    }
    copy->SetActive(false);
    std::vector<MeshRenderer*> renderers;
    PrepareRenderers(*copy, renderers);
    pooledObjects.emplace_back(copy);
    return copy;
}

void ObjectPooler::OnFirstFrame() {
    pooledObjects.clear();
    for (const ObjectPoolItem& row : itemsToPool) {
        if (!row.objectToPool) {
            continue;
        }
        for (int i = 0; i < row.amountToPool; ++i) {
            if (!MakeCopy(*row.objectToPool)) {
                GetEngine().GetLog().Warning("pool row \"" + row.objectToPool->name +
                                             "\" builds nothing; it is skipped");
                // A template that fails once ends its own row; the remaining rows are still built.
                break;
            }
        }
    }
    if (GameManager::instance) {
        GameManager::instance->trackList.clear();
    }
}

SceneObject* ObjectPooler::GetPooledObject(std::string_view tag) {
    for (const auto& copy : pooledObjects) {
        SceneObject* object = copy.Get();
        // An object under an inactive parent also counts as free.
        if (object && !object->ActiveInHierarchy() && object->Tag() == tag) {
            return object;
        }
    }
    for (const ObjectPoolItem& row : itemsToPool) {
        if (row.objectToPool && row.shouldExpand && row.objectToPool->tag == tag) {
            if (SceneObject* copy = MakeCopy(*row.objectToPool)) {
                return copy;
            }
        }
    }
    return nullptr;
}

} // namespace zintor
