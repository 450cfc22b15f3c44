/*
 * Puts a collider into the engine's PhysicsWorld while it is enabled and takes it out again. The
 * Bullet shape is built on first use and then kept, so leaving and rejoining the world reuses it.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

namespace zintor {

Collider::~Collider() = default;

void Collider::SetTrigger(bool isTrigger) {
    if (trigger == isTrigger) {
        return;
    }
    trigger = isTrigger;
    if (world) {
        // Remove clears the world member, so the pointer is kept here for Add.
        PhysicsWorld* w = world;
        w->Remove(*this);
        w->Add(*this);
    }
}

btCollisionShape& Collider::Shape() {
    if (!shape) {
        shape = MakeShape();
    }
    return *shape;
}

void Collider::OnEnable() {
    PhysicsWorld* w = GetEngine().GetSystem<PhysicsWorld>();
    if (!w) {
        GetEngine().GetLog().Warning("the collider on \"" + GetObject().Name() +
                                     "\" has no physics world to join: add a PhysicsWorld system");
        return;
    }
    w->Add(*this);
}

void Collider::OnDisable() {
    if (world) {
        world->Remove(*this);
    }
}

} // namespace zintor
