/*
 * Sets up a test engine with a physics system and gives tests short calls to place balls and
 * boxes, advance the physics and read the result. Ball attaches a RigidBody and Box does not, so a
 * box is static unless a test adds a body to it.
 */
#pragma once

#include "harness/TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

#include <memory>

namespace zintor::test {

/// A headless engine with a physics world, stepped one 1/50 s physics step per frame.
class PhysicsFixture {
public:
    static constexpr float kStep = 0.02f;

    explicit PhysicsFixture(PhysicsWorldSettings settings = {})
        : physics(world.engine.AddSystem(std::make_unique<PhysicsWorld>(settings))) {}

    void Step(int steps = 1) { world.Step(steps, kStep); }

    SceneObject* Ball(const std::string& name, Vector position, RigidBodySettings settings = {},
                      float radius = 0.25f) {
        SceneObject* ball = world.engine.CreateObject(name);
        ball->GetTransform().SetPosition(position);
        ball->AddComponent<SphereCollider>(radius);
        ball->AddComponent<RigidBody>(settings);
        return ball;
    }
    SceneObject* Box(const std::string& name, Vector position, Vector size, bool trigger = false) {
        SceneObject* box = world.engine.CreateObject(name);
        box->GetTransform().SetPosition(position);
        box->AddComponent<BoxCollider>(size)->SetTrigger(trigger);
        return box;
    }
    // The object must have a RigidBody, since the pointer is dereferenced unchecked.
    static RigidBody& Body(SceneObject* object) { return *object->GetComponent<RigidBody>(); }
    static Vector At(SceneObject* object) { return object->GetTransform().Position(); }

    // Must stay above physics: members are initialised in this order, and physics is obtained from
    // world.engine.
    TestWorld world;
    PhysicsWorld* physics;
};

} // namespace zintor::test
