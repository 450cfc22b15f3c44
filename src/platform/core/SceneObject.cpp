/*
 * Holds an object's flags and components and has the engine's world refresh when activity or an
 * in-play component list changes. Activity and survival are worked out on each query by walking up
 * the parents.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"

namespace zintor {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine(engine), name(std::move(name)), transform(*this) {}

// Components go before the transform they point at.
SceneObject::~SceneObject() {
    components.clear();
}

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform; t; t = t->Parent()) {
        if (!t->GetObject().activeSelf) {
            return false;
        }
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active) {
        return;
    }
    activeSelf = active;
    engine.world.RefreshHierarchy(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.owner = this;
    components.push_back(std::move(component));
    // Before the object is in play, the component is only stored.
    if (inPlay) {
        engine.world.RefreshComponent(added);
    }
}

void SceneObject::MarkSurvivesSceneLoads() {
    // Only the root's flag is read back, so an object moved under another root takes that root's
    // answer.
    transform.Root().GetObject().survives = true;
}

bool SceneObject::SurvivesSceneLoads() const {
    const Transform* t = &transform;
    while (t->Parent()) {
        t = t->Parent();
    }
    return t->GetObject().survives;
}

} // namespace zintor
