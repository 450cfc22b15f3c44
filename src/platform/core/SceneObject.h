#pragma once

#include "platform/core/Component.h"
#include "platform/core/Referenceable.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zintor {

class Engine;

/// An object of a scene: a name, a tag, an active flag, a transform and components in the order they
/// were added. Made by Engine::CreateObject or as part of a template copy; deleted by Engine::Destroy.
class SceneObject : public Referenceable {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    /// Compares without making a string (a literal longer than 15 characters would otherwise allocate).
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// Which of the 32 render layers the object is drawn in (0..31, 0 by default); a camera draws and
    /// sees only the layers of its culling mask. Copied from nothing: children keep their own.
    int Layer() const { return layer; }
    /// Values outside 0..31 become 0.
    void SetLayer(int value) { layer = value >= 0 && value < 32 ? value : 0; }

    bool ActiveSelf() const { return activeSelf; }
    /// Its own flag and every ancestor's flag are set.
    bool ActiveInHierarchy() const;
    /// Runs creation and enable steps (activating, parents first) or disable steps and stops sequences
    /// (deactivating) across the subtree.
    void SetActive(bool active);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Engine& GetEngine() const { return engine; }

    /// Adds a component; on an object already in play whose hierarchy is active, its creation and enable
    /// steps run inside this call.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        raw->exactType = &kTypeKey<T>;
        Attach(std::move(component));
        return raw;
    }
    /// The first component of type T on this object, or nullptr.
    template <class T> T* GetComponent() const {
        for (const auto& c : components) {
            if (T* match = Match<T>(c.get()); match && !c->destroyed) {
                return match;
            }
        }
        return nullptr;
    }
    /// The first T on this object or, failing that, on its nearest ancestor that has one.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent()) {
            if (T* match = t->GetObject().GetComponent<T>()) {
                return match;
            }
        }
        return nullptr;
    }
    /// The first T on this object or in its subtree, depth first in child order.
    template <class T> T* GetComponentInChildren() const {
        if (T* match = GetComponent<T>()) {
            return match;
        }
        for (const Transform* child : transform.Children()) {
            if (T* match = child->GetObject().GetComponentInChildren<T>()) {
                return match;
            }
        }
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components) {
            if (T* match = Match<T>(c.get()); match && !c->destroyed) {
                out.push_back(match);
            }
        }
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    /// Keeps this object's whole hierarchy (from its root) alive across scene loads.
    void MarkSurvivesSceneLoads();
    bool SurvivesSceneLoads() const;
    /// Destroy was asked for; the object goes at the end of the frame.
    bool IsBeingDestroyed() const { return pendingDestroy; }
    /// Part of the running world (not waiting in a build or a background scene load, not torn down).
    bool InPlay() const { return inPlay; }

private:
    friend class Engine;
    friend class ObjectWorld;
    void Attach(std::unique_ptr<Component> component);
    // One address per component type. A final type has no subclasses, so a component is one exactly when
    // it was added as one: the interface walk asks for these on every object, every frame.
    template <class T> static constexpr char kTypeKey = 0;
    template <class T> static T* Match(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return c->exactType == &kTypeKey<T> ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }

    Engine& engine;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool inPlay = false; // wired: lifecycle steps may run
    bool survives = false;
    bool pendingDestroy = false;
    bool deleted = false;
};

} // namespace zintor
