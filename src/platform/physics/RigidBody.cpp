/*
 * Wraps one Bullet body in a component: settings are validated and stored here, while velocities
 * live in the Bullet body itself. Enabling hands the component to the engine's physics world and
 * disabling takes it out again. In between, changes of mass or kinematic state go through that
 * world, whereas friction and bounciness are written straight to the Bullet body.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace zintor {

using namespace bullet;

namespace {

float CheckedMass(float mass) {
    // Written as a negated comparison so that NaN is rejected too: every comparison with NaN is
    // false, so mass <= 0 would let it through. Infinity passes the first test and needs the
    // second.
    if (!(mass > 0) || !std::isfinite(mass)) {
        throw std::invalid_argument("RigidBody: mass must be positive, got " + std::to_string(mass));
    }
    return mass;
}

float CheckedDrag(float drag, const char* what) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        throw std::invalid_argument(std::string("RigidBody: ") + what + " must be >= 0, got " +
                                    std::to_string(drag));
    }
    return drag;
}

} // namespace

RigidBody::RigidBody(RigidBodySettings s) : settings(s), noShape(std::make_unique<btEmptyShape>()) {
    CheckedMass(settings.mass);
    CheckedDrag(settings.drag, "drag");
    CheckedDrag(settings.angularDrag, "angular drag");
    // The null argument means no motion state, so poses have to be exchanged through the body
    // itself. The body keeps a raw pointer to noShape, which this object owns.
    btRigidBody::btRigidBodyConstructionInfo info(settings.mass, nullptr, noShape.get());
    info.m_friction = settings.friction;
    info.m_restitution = settings.bounciness;
    body = std::make_unique<btRigidBody>(info);
}

RigidBody::~RigidBody() = default;

Vector RigidBody::Velocity() const {
    return IsKinematic() ? Vector::Zero() : FromBt(body->getLinearVelocity());
}

void RigidBody::SetVelocity(Vector velocity) {
    if (!IsKinematic()) {
        body->setLinearVelocity(ToBt(velocity));
    }
}

Vector RigidBody::AngularVelocity() const {
    return IsKinematic() ? Vector::Zero() : FromBt(body->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(Vector velocity) {
    if (!IsKinematic()) {
        body->setAngularVelocity(ToBt(velocity));
    }
}

void RigidBody::SetKinematic(bool kinematic) {
    if (settings.kinematic == kinematic) {
        return;
    }
    // Must change before Rebind, so that the world sees the new role. The velocities are cleared
    // on the Bullet body directly because SetVelocity does nothing while kinematic.
    settings.kinematic = kinematic;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    if (world) {
        // Bullet files static, kinematic and dynamic bodies apart: it has to be added afresh.
        world->Rebind(GetObject());
    }
}

void RigidBody::SetDrag(float drag) {
    settings.drag = CheckedDrag(drag, "drag");
}

void RigidBody::SetAngularDrag(float drag) {
    settings.angularDrag = CheckedDrag(drag, "angular drag");
}

void RigidBody::SetMass(float mass) {
    // A rejected mass throws before the assignment, so the old one stays in force.
    settings.mass = CheckedMass(mass);
    if (world) {
        world->ConfigureMotion(*this);
    }
}

void RigidBody::SetFriction(float friction) {
    settings.friction = friction;
    body->setFriction(friction);
}

void RigidBody::SetBounciness(float bounciness) {
    settings.bounciness = bounciness;
    body->setRestitution(bounciness);
}

void RigidBody::OnEnable() {
    PhysicsWorld* w = GetEngine().GetSystem<PhysicsWorld>();
    if (!w) {
        GetEngine().GetLog().Warning("the rigid body on \"" + GetObject().Name() +
                                     "\" has no physics world to join: add a PhysicsWorld system");
        return;
    }
    w->Add(*this);
}

void RigidBody::OnDisable() {
    // Null when OnEnable found no physics world to join.
    if (world) {
        world->Remove(*this);
    }
}

} // namespace zintor
