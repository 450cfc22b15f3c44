#pragma once

#include "platform/core/Component.h"
#include "platform/physics/WorldPose.h"

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace zintor {

class PhysicsWorld;
class RigidBody;

/// A collision shape on a scene object: a sphere, a box or a triangle mesh (SphereCollider, BoxCollider,
/// MeshCollider). While its object is active in the hierarchy and the collider is enabled, it is part of
/// the engine's PhysicsWorld in one of three roles:
/// - the shape of the RigidBody on the same object (the first non-trigger collider there);
/// - a static shape that follows its transform: position, rotation and scale (the product of the local
///   scales up the hierarchy) are pushed to the simulation before each step whenever they changed;
/// - flagged as a trigger, a volume that collides with nothing and reports rigid bodies entering and
///   leaving it (see PhysicsWorld).
/// Deactivating the object or disabling the collider takes it out of the simulation at once, without any
/// trigger exit; activating it puts it back.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return trigger; }
    /// Takes effect at once; overlaps this collider had are forgotten without exit events.
    void SetTrigger(bool isTrigger);

    /// The rigid body that carries this shape, or nullptr (static, trigger, or not in a world).
    RigidBody* AttachedRigidBody() const { return body; }
    /// Whether this collider is in a physics world now.
    bool InWorld() const { return world != nullptr; }

protected:
    void OnEnable() final;
    void OnDisable() final;

    /// The shape at scale 1.
    virtual std::unique_ptr<btCollisionShape> MakeShape() const = 0;
    /// Scales the shape made by MakeShape; scale comes through ShapeScale (every factor positive).
    virtual void ApplyScale(btCollisionShape& shape, Vector scale) const = 0;
    /// Radius of the largest sphere about the object's origin that fits in the scaled shape: a body moving
    /// further than this in one step is swept (continuous collision). 0 turns sweeping off.
    virtual float CoreRadius(Vector scale) const = 0;
    /// Whether the shape can belong to a dynamic body (triangle meshes cannot).
    virtual bool CanBeDynamic() const { return true; }

private:
    friend class PhysicsWorld;

    btCollisionShape& Shape();

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> standalone; // in the static or trigger role
    PhysicsWorld* world = nullptr;
    RigidBody* body = nullptr;
    uint64_t serial = 0; // order of joining the world: trigger events are sorted by it
    WorldPose synced;
    // The transform's world stamp when synced was last checked: while it stays, so does the pose.
    uint64_t syncedStamp = 0;
    bool syncedStampKnown = false;
    bool trigger = false;
};

} // namespace zintor
