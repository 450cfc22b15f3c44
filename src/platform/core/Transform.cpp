/*
 * The local values are what is stored; world values are worked out from them along the chain of
 * parents. Setters of world values convert into the parent's space and end in the local setters,
 * which raise version. LocalToWorld compares that version and the parent's stamp with those its
 * kept matrix was made from, so a change reaches descendants when they are next asked.
 */
#include "platform/core/Transform.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace zintor {

void Transform::SetLocalPosition(Vector p) {
    localPosition = p;
    ++version;
}

void Transform::SetLocalRotation(Quaternion q) {
    // Normalized on every set, so rounding in repeated Rotate calls does not add up.
    localRotation = q.Normalized();
    ++version;
}

void Transform::SetLocalScale(Vector s) {
    localScale = s;
    ++version;
}

Vector Transform::Position() const {
    if (!parent) {
        return localPosition;
    }
    return parent->LocalToWorld().MultiplyPoint(localPosition);
}

Quaternion Transform::Rotation() const {
    return parent ? parent->Rotation() * localRotation : localRotation;
}

Vector Transform::LossyScale() const {
    return parent ? Scale(parent->LossyScale(), localScale) : localScale;
}

void Transform::SetPosition(Vector p) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so local is the parent's inverse * world.
    SetLocalRotation(parent ? parent->Rotation().Inverse() * q : q);
}

void Transform::Rotate(Vector degrees) {
    SetLocalRotation(localRotation * Quaternion::FromEuler(degrees));
}

void Transform::LookAt(Vector target, Vector up) {
    SetRotation(Quaternion::LookRotation(target - Position(), up));
}

const Matrix& Transform::LocalToWorld() const {
    // Comes before the stamp is read, because this call may itself raise the parent's stamp.
    const Matrix* parentWorld = parent ? &parent->LocalToWorld() : nullptr;
    uint64_t parentStamp = parent ? parent->stamp : 0;
    // The parent is compared as well as its stamp, since two different parents can both have, say,
    // stamp 3.
    if (!worldKnown || worldVersion != version || worldParent != parent || worldParentStamp != parentStamp) {
        Matrix local = Matrix::TRS(localPosition, localRotation, localScale);
        world = parentWorld ? *parentWorld * local : local;
        worldKnown = true;
        worldVersion = version;
        worldParent = parent;
        worldParentStamp = parentStamp;
        ++stamp;
    }
    return world;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) {
        t = t->parent;
    }
    return *t;
}

Transform* Transform::Child(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return children[index];
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk begins at this transform, so it counts as a child of itself; SetParent relies on
    // that to refuse itself as parent.
    for (const Transform* t = this; t; t = t->parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::Detach() {
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    // A parent from its own subtree would close a loop that the walks up the chain never leave.
    if (newParent == parent || (newParent && newParent->IsChildOf(*this))) {
        return;
    }
    // Read before Detach, while the old parent still counts.
    Vector worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Detach();
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
    }
    // Scale is not restored: a child of local scale 1 put under a root of scale 2 becomes twice as
    // large.
    if (keepWorld) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    ++version;
    // Last, so that whatever follows from the refresh sees the final links and values.
    owner.GetEngine().RefreshHierarchy(owner);
}

} // namespace zintor
