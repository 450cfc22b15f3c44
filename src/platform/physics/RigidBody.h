#pragma once

#include "platform/core/Component.h"
#include "platform/physics/WorldPose.h"

#include <cstdint>
#include <memory>

class btEmptyShape;
class btRigidBody;

namespace zintor {

class Collider;
class PhysicsWorld;

/// How a rigid body starts out. Units: kilograms, 1/seconds for the drags.
struct RigidBodySettings {
    /// > 0.
    float mass = 1.0f;
    /// Linear drag, >= 0: each physics step a dynamic body's velocity is multiplied by
    /// max(0, 1 - drag x step length).
    float drag = 0.0f;
    /// Angular drag, >= 0, applied to the angular velocity by the same rule.
    float angularDrag = 0.05f;
    /// Coulomb friction against static colliders, usually 0..1 (between two bodies: the product).
    float friction = 0.5f;
    /// Restitution against static colliders, 0 (no bounce) .. 1 (elastic); between two bodies: the product.
    float bounciness = 0.0f;
    bool kinematic = false;
};

/// A body moved by the physics simulation. It uses the first non-trigger Collider on its own object as its
/// shape (without one it still falls, but touches nothing). Gravity is the world's, (0, -9.81, 0) by
/// default. Dynamic: simulated; after each step its transform is set from the simulation. Kinematic: it
/// follows its transform (pushed before each step), is untouched by gravity and contacts, and reports a
/// velocity of zero. Either kind enters and leaves trigger volumes.
class RigidBody : public Component {
public:
    /// Throws std::invalid_argument for a mass <= 0 or a negative drag.
    explicit RigidBody(RigidBodySettings settings = {});
    ~RigidBody() override;

    /// World units per second; zero while kinematic.
    Vector Velocity() const;
    /// Ignored while kinematic.
    void SetVelocity(Vector velocity);
    /// Radians per second about each world axis; zero while kinematic.
    Vector AngularVelocity() const;
    void SetAngularVelocity(Vector velocity);

    bool IsKinematic() const { return settings.kinematic; }
    /// Kinematic: the body stops where it is, its velocity becomes zero and it follows its transform from
    /// now on. Dynamic again: simulated from where it is, at rest.
    void SetKinematic(bool kinematic);

    float Drag() const { return settings.drag; }
    /// Throws std::invalid_argument when negative.
    void SetDrag(float drag);
    float AngularDrag() const { return settings.angularDrag; }
    void SetAngularDrag(float drag);
    float Mass() const { return settings.mass; }
    /// Throws std::invalid_argument when <= 0.
    void SetMass(float mass);
    float Friction() const { return settings.friction; }
    void SetFriction(float friction);
    float Bounciness() const { return settings.bounciness; }
    void SetBounciness(float bounciness);

    /// The collider whose shape this body carries, or nullptr.
    Collider* GetCollider() const { return collider; }

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;

    RigidBodySettings settings;
    std::unique_ptr<btEmptyShape> noShape; // the shape while no collider is attached
    std::unique_ptr<btRigidBody> body;
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    WorldPose synced;
    bool warnedMesh = false;
};

} // namespace zintor
