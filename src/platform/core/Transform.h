#pragma once

#include "platform/core/Matrix.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

#include <cstdint>
#include <vector>

namespace zintor {

class SceneObject;

/// Where a scene object is: local position, rotation and scale relative to its parent, and the world
/// values derived from the chain of parents. Children are kept in the order they were attached.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner(owner) {}

    SceneObject& GetObject() const { return owner; }

    Vector LocalPosition() const { return localPosition; }
    Quaternion LocalRotation() const { return localRotation; }
    Vector LocalScale() const { return localScale; }
    Vector LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalPosition(Vector p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector s);
    void SetLocalEulerAngles(Vector degrees) { SetLocalRotation(Quaternion::FromEuler(degrees)); }

    Vector Position() const;
    Quaternion Rotation() const;
    Vector EulerAngles() const { return Rotation().EulerAngles(); }
    /// The product of the local scales up the chain (exact without rotated non-uniform scale).
    Vector LossyScale() const;
    void SetPosition(Vector p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector degrees) { SetRotation(Quaternion::FromEuler(degrees)); }

    /// Rotates by Euler angles in the object's own local space (post-multiplies the local rotation).
    void Rotate(Vector degrees);
    void Translate(Vector delta) { SetPosition(Position() + delta); }
    /// Turns the object so that its forward (+z) points at target.
    void LookAt(Vector target, Vector up = Vector::Up());

    Vector Forward() const { return Rotation().Rotate({0, 0, 1}); }
    Vector Up() const { return Rotation().Rotate({0, 1, 0}); }
    Vector Right() const { return Rotation().Rotate({1, 0, 0}); }

    /// Local to world space. Kept from call to call and worked out again only after this transform or
    /// one of its ancestors changed (or it was re-parented), so asking often costs a walk up the chain.
    const Matrix& LocalToWorld() const;
    Vector TransformPoint(Vector local) const { return LocalToWorld().MultiplyPoint(local); }
    Vector InverseTransformPoint(Vector world) const { return LocalToWorld().Inverse().MultiplyPoint(world); }

    Transform* Parent() const { return parent; }
    /// The topmost ancestor (this transform when it has no parent).
    Transform& Root();
    const std::vector<Transform*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* Child(int index) const;
    /// Re-parents; keepWorld keeps the world position and rotation, otherwise the local values stay.
    /// Activity in the hierarchy follows the new parent, with the lifecycle steps that implies.
    void SetParent(Transform* newParent, bool keepWorld = true);
    bool IsChildOf(const Transform& ancestor) const;

    /// Counts every change of this transform; physics compares it to know what moved.
    unsigned Version() const { return version; }
    /// Changes whenever LocalToWorld does (this transform or an ancestor changed, or it was re-parented),
    /// so a result worked out from where it stands in the world can be kept while this stays the same.
    uint64_t WorldStamp() const {
        LocalToWorld();
        return stamp;
    }

private:
    friend class ObjectWorld;
    void Detach();

    SceneObject& owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector localPosition;
    Quaternion localRotation;
    Vector localScale = Vector::One();
    unsigned version = 0;
    // The world matrix as last worked out, and what it was worked out from: this transform's version,
    // its parent then, and the parent's stamp then. stamp counts the times it was worked out, so a
    // child sees any change above it.
    mutable Matrix world;
    mutable bool worldKnown = false;
    mutable unsigned worldVersion = 0;
    mutable const Transform* worldParent = nullptr;
    mutable uint64_t worldParentStamp = 0;
    mutable uint64_t stamp = 0;
};

} // namespace zintor
