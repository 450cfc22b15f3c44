#pragma once

#include "platform/core/Referenceable.h"
#include "platform/core/Sequence.h"

#include <string>
#include <type_traits>

namespace zintor {

class Collider;
class Engine;
class SceneObject;
class Time;
class Transform;

/// A piece of behaviour attached to a scene object. The engine calls its steps in this order of its
/// life: OnCreate (once, the first time its object is active in the hierarchy), OnEnable (each time it
/// becomes active and enabled), OnFirstFrame (once, before its first physics or per-frame step),
/// OnPhysicsStep, OnFrame, OnTriggerEnter / OnTriggerExit, OnLeftView, OnDisable (each time it stops being
/// active and enabled), OnDestroy.
class Component : public Referenceable {
public:
    Component() = default;

    SceneObject& GetObject() const { return *owner; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    const Time& GetTime() const;

    bool Enabled() const { return enabled; }
    /// Runs the enable or disable step when this changes whether the component is active and enabled.
    /// Disabling keeps the component's sequences running.
    void SetEnabled(bool value);
    /// Its object is active in the hierarchy and it is enabled.
    bool IsActiveAndEnabled() const { return live; }
    /// Its destroy step has run (it is about to go).
    bool IsDestroyed() const { return destroyed; }

    /// Adopts the sequence and runs it at once up to its first wait. Refused (with a warning) while the
    /// object is inactive, since such a sequence would be stopped at once.
    void StartSequence(Sequence sequence);
    void StopAllSequences();

    /// Calls operation on this component once, after seconds of scaled game time. Kept while the object is
    /// inactive or the component disabled; dropped when either is destroyed. The name is for logs and
    /// cancelling.
    template <class T> void Invoke(void (T::*operation)(), const char* name, float seconds) {
        static_assert(std::is_base_of_v<Component, T>);
        RequestDelayedCall(static_cast<void (Component::*)()>(operation), name, seconds);
    }
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

    /// True for a component whose OnLeftView does something: a component that overrides OnLeftView
    /// says so here. While nothing is drawn (RenderBackend::NothingSeen), a renderer none of whose
    /// components watch its leaving may skip work that only moves its bounds (particle motion).
    virtual bool WatchesLeavingView() const { return false; }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    /// Left empty here; a class that does not override one is never asked for it again.
    virtual void OnPhysicsStep();
    virtual void OnFrame();
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnLeftView() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class ObjectWorld;
    friend class SceneObject;
    friend class ComponentEvents;
    void RequestDelayedCall(void (Component::*operation)(), const char* name, float seconds);

    SceneObject* owner = nullptr;
    /// The address that stands for the exact type it was added as (SceneObject::AddComponent), so a look-up
    /// of a final type compares one pointer instead of casting.
    const void* exactType = nullptr;
    bool enabled = true;
    bool created = false;
    bool live = false;
    bool started = false;
    bool destroyed = false;
    bool emptyFrameStep = false;   // its class leaves OnFrame as it is here
    bool emptyPhysicsStep = false; // the same for OnPhysicsStep
};

/// The door through which engine systems (physics, rendering) deliver events to components.
class ComponentEvents {
public:
    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
    static void LeftView(Component& c) { c.OnLeftView(); }
};

} // namespace zintor
