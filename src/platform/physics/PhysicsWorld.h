#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/physics/TriggerOverlaps.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zintor {

class Collider;
class Component;
class RigidBody;
class SceneObject;

struct PhysicsWorldSettings {
    /// World units per second squared.
    Vector gravity{0.0f, -9.81f, 0.0f};
    /// Bullet steps per engine physics step, >= 1. One is enough with continuous collision on: a
    /// 0.25-radius ball at 1/50 s then passes through no tube wall at any speed (see bench_physics).
    int subSteps = 1;
    /// Sweeps a dynamic body along its motion when it moves further in one step than its collider's core
    /// radius (a sphere's radius), so that a fast body cannot pass through a thin wall. Slower bodies pay
    /// nothing for it.
    bool continuousCollision = true;
};

/// The rigid-body simulation (over Bullet), as an engine system: add one with
/// engine.AddSystem(std::make_unique<PhysicsWorld>()); colliders and bodies join it when they are enabled.
///
/// Each engine physics step (Simulate, with the engine's fixed step length):
/// 1. transforms that changed since the simulation last saw them are pushed (static colliders, trigger
///    volumes, kinematic bodies; a dynamic body whose transform a component moved is teleported);
/// 2. each dynamic body's velocity is multiplied by max(0, 1 - drag x step) (Bullet's damping is off);
/// 3. the simulation advances by the step, in subSteps equal parts;
/// 4. each dynamic body's transform is set from the simulation;
/// 5. trigger events: every pair of a trigger volume and the collider of a rigid body (dynamic or
///    kinematic) that overlap now but did not after the previous step is an enter, every pair that no
///    longer overlaps is an exit. Exits come first, then enters, each sorted by the order in which the
///    volumes joined the world, then by the order in which the bodies' colliders did. Each event goes to
///    the active, enabled components of the volume's object (OnTriggerEnter/Exit with the body's collider)
///    and then to those of the body's object (with the volume). An event whose volume or body left the
///    world while earlier events of the same step were handled is dropped; a volume or body that leaves
///    the world while overlapping reports no exit.
/// Overlap is tested at the positions after the step. A ball of radius r moving at v overlaps a volume
/// for at least one step when v x step < 2 r + the volume's depth (25 units/s for r = 0.25 at 1/50 s).
/// Triangle-mesh triggers report contact with their surface only; use boxes or spheres for volumes.
class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(PhysicsWorldSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsWorldSettings& Settings() const { return settings; }

    void Simulate(Engine& engine, float step) override;

    /// Puts a new simulation in place of one that holds nothing (false, and nothing done, while any
    /// collider or body is in it): Bullet's broadphase keeps the shape of its trees and its pair lists
    /// from everything it has stepped, so a scene played in a fresh world plays the same whatever
    /// scenes came before it.
    bool StartAfresh();
    /// Collision objects in the simulation now: bodies, static colliders and trigger volumes.
    int SimulatedObjectCount() const;
    /// The (volume, body collider) pairs that overlapped after the latest step.
    const std::vector<TriggerOverlaps::Pair>& Overlaps() const { return overlaps.Current(); }

private:
    friend class Collider;
    friend class RigidBody;
    struct Bullet;
    void SetUpSimulation();

    // Called by the components as they are enabled and disabled, and when their role changes.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    void Rebind(SceneObject& object);

    void Unbind(SceneObject& object);
    void Bind(SceneObject& object);
    void BindStandalone(Collider& collider);
    void BindBody(RigidBody& body, Collider* collider);
    void ConfigureMotion(RigidBody& body);
    void ApplyScale(Collider& collider, Vector scale);
    RigidBody* BodyOf(const SceneObject& object) const;

    void PushTransforms();
    void PushStandalone(Collider& collider);
    void PushBody(RigidBody& body);
    void ApplyDrag(float step);
    void PullTransforms();
    /// Fills foundPairs with the overlaps after the step.
    void FindOverlaps();
    /// For a sphere body among box and sphere volumes, puts the volumes it touches into queryHits without
    /// a contact query (some 20 times cheaper); false, with queryHits as it was, for any other shapes.
    bool TestSphereDirectly(RigidBody& body);
    void Dispatch(const std::vector<TriggerOverlaps::Event>& events);
    bool StillInWorld(const Collider& collider, uint64_t serial) const;
    void Deliver(SceneObject& to, Collider& other, bool enter);

    PhysicsWorldSettings settings;
    std::unique_ptr<Bullet> bullet;
    std::vector<Collider*> colliders; // in the order they joined
    std::vector<RigidBody*> bodies;
    TriggerOverlaps overlaps;
    // Reused every step so that a steady step allocates nothing.
    std::vector<TriggerOverlaps::Pair> foundPairs;
    std::vector<TriggerOverlaps::Event> events;
    std::vector<Collider*> queryHits;
    std::vector<Ref<Component>> deliveryScratch;
    uint64_t nextSerial = 0;
};

} // namespace zintor
