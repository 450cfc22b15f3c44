/*
 * Runs small physics scenes and reads where a ball comes to rest to learn how colliders behave:
 * whether static ones follow their transform and parent, how scale reaches a shape, and what a
 * triangle mesh does to its body. Scenes with a physics world are built through PhysicsFixture,
 * and a resting ball's centre is expected one radius above the surface. The last test leaves the
 * physics world out and expects a warning and an object that stays put.
 */
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// Two triangles making a square floor of side 2 x half in the plane y = 0, facing up.
MeshData Square(float half) {
    MeshData mesh;
    mesh.positions = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    mesh.normals.assign(4, Vector::Up());
    mesh.uvs.assign(4, Vector2{});
    // Both triangles share the diagonal from corner 0 to corner 2, and their winding makes (b - a)
    // x (c - a) point along +y.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

bool HasWarning(Engine& engine, const std::string& part) {
    for (const std::string& w : engine.GetLog().Warnings()) {
        if (w.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(Collider, StaticCollidersFollowTheirTransformAndLeaveWithTheirObject) {
    PhysicsFixture f;
    // The top of the floor is at -0.1 + 0.2 / 2 = 0, so a ball of radius 0.25 rests at 0.25.
    SceneObject* floor = f.Box("Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
    SceneObject* ball = f.Ball("Ball", {0, 1, 0});
    f.Step(100);
    EXPECT_NEAR(f.At(ball).y, 0.25f, 0.01f);

    floor->GetTransform().SetPosition({0, -1.1f, 0});
    f.Step(100);
    EXPECT_NEAR(f.At(ball).y, -0.75f, 0.01f) << "the floor moved down and the ball with it";

    int inWorld = f.physics->SimulatedObjectCount();
    floor->SetActive(false);
    // No step runs in between: the collider leaves the world as soon as its object is deactivated.
    EXPECT_EQ(f.physics->SimulatedObjectCount(), inWorld - 1);
    f.Step(30);
    EXPECT_LT(f.At(ball).y, -2) << "nothing holds the ball once the floor is inactive";

    ball->GetTransform().SetPosition({0, 0, 0});
    // The ball has been falling, and its speed is cleared so that it starts its new drop from
    // rest.
    f.Body(ball).SetVelocity(Vector::Zero());
    floor->SetActive(true);
    f.Step(100);
    EXPECT_NEAR(f.At(ball).y, -0.75f, 0.01f) << "back in the world when active again";

    SceneObject* rig = f.world.engine.CreateObject("Rig");
    // The rig is at the origin, so parenting leaves the floor in place. Moving the rig to y = -1
    // then takes the floor's top from -1 to -2 and the ball to -1.75.
    floor->GetTransform().SetParent(&rig->GetTransform());
    f.Step(10);
    rig->GetTransform().SetPosition({0, -1, 0});
    f.Step(100);
    EXPECT_NEAR(f.At(ball).y, -1.75f, 0.01f) << "it follows when only its parent moves";
}

TEST(Collider, ShapesTakeTheScaleOfTheirHierarchy) {
    struct Case {
        Vector parentScale, ownScale;
        float restHeight; // of the ball's centre on a floor whose top is y = 0
    };
    // A sphere stays a sphere under uneven scale and takes the largest axis: 0.25 x 3 = 0.75 in
    // the last case.
    for (Case c : {Case{{1, 1, 1}, {1, 1, 1}, 0.25f}, Case{{1, 1, 1}, {2, 2, 2}, 0.5f},
                   Case{{2, 2, 2}, {1, 1, 1}, 0.5f}, Case{{1, 1, 1}, {0.5f, 3, 0.5f}, 0.75f}}) {
        SCOPED_TRACE(c.restHeight);
        PhysicsFixture f;
        SceneObject* floor = f.Box("Floor", {0, -0.5f, 0}, {1, 1, 1});
        floor->GetTransform().SetLocalScale({20, 1, 20});
        SceneObject* holder = f.world.engine.CreateObject("Holder");
        holder->GetTransform().SetLocalScale(c.parentScale);
        SceneObject* ball = f.Ball("Ball", {0, 2, 0});
        ball->GetTransform().SetParent(&holder->GetTransform());
        ball->GetTransform().SetLocalScale(c.ownScale);
        // Setting the world position last puts the ball at y = 2 whatever the parenting and
        // scaling above did to it.
        ball->GetTransform().SetPosition({0, 2, 0});
        f.Step(150);
        EXPECT_NEAR(f.At(ball).y, c.restHeight, 0.01f);
    }
}

TEST(Collider, MeshCollidersAreScaledPerAxisAndNeverDynamic) {
    PhysicsFixture f;
    auto square = CollisionMesh::Create(Square(1));
    SceneObject* floor = f.world.engine.CreateObject("Floor");
    floor->AddComponent<MeshCollider>(square);
    SceneObject* inside = f.Ball("Inside", {1.5f, 1, 0});
    SceneObject* outside = f.Ball("Outside", {0, 1, 1.5f});
    // The scale changes after the collider was added. Unscaled, the square ends at 1 and both
    // balls would miss it; now it reaches x = 2 under the first ball, while the second at z = 1.5
    // still falls past the edge.
    floor->GetTransform().SetLocalScale({2, 1, 1}); // 4 wide along x, 2 along z
    f.Step(60);
    EXPECT_NEAR(f.At(inside).y, 0.25f, 0.02f);
    EXPECT_LT(f.At(outside).y, -1);

    f.world.engine.GetLog().SetQuiet(true);
    SceneObject* lump = f.world.engine.CreateObject("Lump");
    lump->AddComponent<MeshCollider>(square);
    RigidBody* body = lump->AddComponent<RigidBody>();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(HasWarning(f.world.engine, "\"Lump\" has a triangle mesh collider"));

    MeshData broken = Square(1);
    // A seventh index leaves a triangle incomplete, and 7 is also past the four positions.
    broken.indices.push_back(7);
    EXPECT_THROW(CollisionMesh::Create(broken), std::invalid_argument);
    EXPECT_THROW(CollisionMesh::Create(MeshData{}), std::invalid_argument);
    EXPECT_THROW(MeshCollider(nullptr), std::invalid_argument);
}

TEST(Collider, WithoutAPhysicsWorldItSaysSo) {
    TestWorld world;
    world.engine.GetLog().SetQuiet(true);
    SceneObject* o = world.engine.CreateObject("Lonely");
    o->GetTransform().SetPosition({0, 3, 0});
    Collider* c = o->AddComponent<SphereCollider>();
    o->AddComponent<RigidBody>();
    world.Step(10);
    EXPECT_FALSE(c->InWorld());
    EXPECT_TRUE(HasWarning(world.engine, "the collider on \"Lonely\" has no physics world"));
    EXPECT_EQ(o->GetTransform().Position(), (Vector{0, 3, 0}));
}
