#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace zintor {

using namespace bullet;

namespace {

constexpr int kStaticMask = kDynamicGroup;
constexpr int kDynamicMask = kStaticGroup | kDynamicGroup | kKinematicGroup;
constexpr int kKinematicMask = kDynamicGroup;
constexpr int kTriggerMask = kQueryGroup;

// The sweep sphere is a little smaller than the body's core, so that rolling along a surface (touching
// it) is never mistaken for an impact.
constexpr float kSweptRadiusFraction = 0.8f;

// Collects the trigger volumes that one body's collider touches or is inside.
struct TriggerQuery : btCollisionWorld::ContactResultCallback {
    TriggerQuery(const btCollisionObject* self, std::vector<Collider*>& hits) : self(self), hits(hits) {
        m_collisionFilterGroup = kQueryGroup;
        m_collisionFilterMask = kTriggerGroup;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (point.getDistance() <= 0) {
            const btCollisionObject* hit =
                a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
            hits.push_back(static_cast<Collider*>(hit->getUserPointer()));
        }
        return 0;
    }
    const btCollisionObject* self;
    std::vector<Collider*>& hits;
};

// Whether a sphere of radius r about centre touches or is inside the shape at pose, tested directly: the
// same rule as a contact query (a contact at distance <= 0), for the shapes trigger volumes are made of.
// A box keeps Bullet's collision margin inside its extent, with rounded edges and corners of the margin's
// radius, exactly as the contact query sees it. Other shapes give no answer.
std::optional<bool> SphereTouches(const btVector3& centre, btScalar r, const btCollisionShape& shape,
                                  const btTransform& pose) {
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        btScalar reach = r + static_cast<const btSphereShape&>(shape).getRadius();
        return (centre - pose.getOrigin()).length2() <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE: {
        const auto& box = static_cast<const btBoxShape&>(shape);
        btVector3 local = pose.invXform(centre);
        btVector3 core = box.getHalfExtentsWithoutMargin();
        btVector3 outside(std::max(btFabs(local.x()) - core.x(), btScalar(0)),
                          std::max(btFabs(local.y()) - core.y(), btScalar(0)),
                          std::max(btFabs(local.z()) - core.z(), btScalar(0)));
        btScalar reach = r + box.getMargin();
        return outside.length2() <= reach * reach;
    }
    default:
        return std::nullopt;
    }
}

const btBvhTriangleMeshShape* TreeOf(const btCollisionShape* shape) {
    switch (shape->getShapeType()) {
    case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE:
        return static_cast<const btScaledBvhTriangleMeshShape*>(shape)->getChildShape();
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
        return static_cast<const btBvhTriangleMeshShape*>(shape);
    default:
        return nullptr;
    }
}

// Turns the normal of a contact with the mesh (the contact's B side) to the mesh's own smooth normal at
// the contact point. The normal is kept when the blended one faces away from the other body (it is then
// on the far side of a thin part).
bool TakeSmoothNormal(btManifoldPoint& point, const btCollisionObjectWrapper* mesh,
                      const btCollisionObjectWrapper* other, int triangle) {
    const btCollisionShape* shape = mesh->getCollisionObject()->getCollisionShape();
    const auto* owner = static_cast<const CollisionMesh*>(TreeOf(shape)->getUserPointer());
    if (!owner || !owner->HasSmoothNormals()) {
        return false;
    }
    btVector3 scale = shape->getLocalScaling();
    Vector normal = owner->SmoothNormal(size_t(triangle), FromBt(point.m_localPointB / scale));
    // Normals of a scaled surface scale by the inverse factors.
    btVector3 world = mesh->getWorldTransform().getBasis() * (ToBt(normal) / scale).normalized();
    if (world.dot(point.m_normalWorldOnB) <= 0) {
        return true;
    }
    point.m_normalWorldOnB = world;
    if (other->getCollisionShape()->isConvex()) {
        // The other body touches where its surface faces the mesh along the new normal; friction acts
        // there, so that a ball rolling over the joint of two triangles is not braked at a point off its
        // true contact.
        const auto* convex = static_cast<const btConvexShape*>(other->getCollisionShape());
        const btTransform& at = other->getWorldTransform();
        point.m_positionWorldOnA = at * convex->localGetSupportingVertex(at.getBasis().transpose() * -world);
        point.m_localPointA = at.invXform(point.m_positionWorldOnA);
    }
    point.m_positionWorldOnB = point.m_positionWorldOnA - world * point.m_distance1;
    point.m_localPointB = mesh->getWorldTransform().invXform(point.m_positionWorldOnB);
    return true;
}

void SmoothMeshContact(btManifoldPoint& point, const btCollisionObjectWrapper* mesh,
                       const btCollisionObjectWrapper* other, int part, int triangle) {
    if (!TakeSmoothNormal(point, mesh, other, triangle)) {
        btAdjustInternalEdgeContacts(point, mesh, other, part, triangle);
    }
}

// A body sliding over a triangle mesh touches the edges between triangles as well as the faces; an edge
// contact's normal leans against the motion and kicks the body up. Contacts with a mesh therefore take
// the mesh's smooth normal (or, for a mesh without vertex normals, Bullet's edge correction from the edge
// angles stored with each CollisionMesh). Both expect the mesh as the contact's B side, so a contact the
// other way round is turned over for them.
bool SmoothInternalEdges(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                         const btCollisionObjectWrapper* b, int partB, int indexB) {
    if (TreeOf(b->getCollisionObject()->getCollisionShape())) {
        SmoothMeshContact(point, b, a, partB, indexB);
    } else if (TreeOf(a->getCollisionObject()->getCollisionShape())) {
        btManifoldPoint flipped = point;
        std::swap(flipped.m_localPointA, flipped.m_localPointB);
        std::swap(flipped.m_positionWorldOnA, flipped.m_positionWorldOnB);
        flipped.m_normalWorldOnB = -point.m_normalWorldOnB;
        SmoothMeshContact(flipped, a, b, point.m_partId0, point.m_index0);
        point.m_localPointA = flipped.m_localPointB;
        point.m_positionWorldOnA = flipped.m_positionWorldOnB;
        point.m_normalWorldOnB = -flipped.m_normalWorldOnB;
    }
    return true;
}

/// Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms, some 4 MB
/// that it writes through at start, for worlds far busier than a ball among a few tubes: a whole run has
/// at most two of each at once. A world that outgrows these smaller ones goes on with heap blocks, the
/// same contacts.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}

} // namespace

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

PhysicsWorld::PhysicsWorld(PhysicsWorldSettings s)
    : settings(s), bullet((BulletMemory::Install(), std::make_unique<Bullet>())) {
    if (settings.subSteps < 1) {
        throw std::invalid_argument("PhysicsWorld: subSteps must be at least 1");
    }
    SetUpSimulation();
    // Room for a scene's colliders and their overlaps with its pooled pieces in play: a piece first
    // placed in play does not grow the lists.
    colliders.reserve(128);
    bodies.reserve(16);
    foundPairs.reserve(64);
    overlaps.Reserve(64);
    events.reserve(64);
    queryHits.reserve(32);
    deliveryScratch.reserve(16);
}

void PhysicsWorld::SetUpSimulation() {
    bullet->world.setGravity(ToBt(settings.gravity));
    // Bullet keeps the hook in one process-wide pointer; every world sets the same stateless function.
    gContactAddedCallback = SmoothInternalEdges;
    // Static colliders sleep; the ones that move get their bounds updated when they are pushed.
    bullet->world.setForceUpdateAllAabbs(false);
}

bool PhysicsWorld::StartAfresh() {
    if (!colliders.empty() || !bodies.empty() || bullet->world.getNumCollisionObjects() > 0) {
        return false;
    }
    bullet.reset(); // the old one goes first: its pools are handed back before the new one takes them
    bullet = std::make_unique<Bullet>();
    SetUpSimulation();
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not reach back into it.
    while (!bodies.empty()) {
        Remove(*bodies.back());
    }
    while (!colliders.empty()) {
        Remove(*colliders.back());
    }
}

int PhysicsWorld::SimulatedObjectCount() const {
    return bullet->world.getNumCollisionObjects();
}

// --- Membership ------------------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    collider.world = this;
    collider.serial = ++nextSerial;
    colliders.push_back(&collider);
    Rebind(collider.GetObject());
}

void PhysicsWorld::Remove(Collider& collider) {
    SceneObject& object = collider.GetObject();
    Unbind(object);
    std::erase(colliders, &collider);
    overlaps.Forget(&collider);
    collider.world = nullptr;
    collider.standalone.reset();
    Bind(object);
}

void PhysicsWorld::Add(RigidBody& body) {
    body.world = this;
    bodies.push_back(&body);
    Rebind(body.GetObject());
}

void PhysicsWorld::Remove(RigidBody& body) {
    SceneObject& object = body.GetObject();
    Unbind(object);
    std::erase(bodies, &body);
    body.world = nullptr;
    Bind(object);
}

void PhysicsWorld::Rebind(SceneObject& object) {
    Unbind(object);
    Bind(object);
}

RigidBody* PhysicsWorld::BodyOf(const SceneObject& object) const {
    for (RigidBody* body : bodies) {
        if (&body->GetObject() == &object) {
            return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::Unbind(SceneObject& object) {
    for (Collider* c : colliders) {
        if (&c->GetObject() != &object) {
            continue;
        }
        if (c->standalone && c->standalone->getBroadphaseHandle()) {
            bullet->world.removeCollisionObject(c->standalone.get());
        }
        c->body = nullptr;
    }
    if (RigidBody* body = BodyOf(object)) {
        if (body->body->getBroadphaseHandle()) {
            bullet->world.removeRigidBody(body->body.get());
        }
        body->collider = nullptr;
    }
}

void PhysicsWorld::Bind(SceneObject& object) {
    RigidBody* body = BodyOf(object);
    Collider* shapeOfBody = nullptr;
    for (Collider* c : colliders) {
        if (&c->GetObject() != &object) {
            continue;
        }
        if (body && !shapeOfBody && !c->IsTrigger()) {
            shapeOfBody = c;
        } else {
            BindStandalone(*c);
        }
    }
    if (body) {
        BindBody(*body, shapeOfBody);
    }
}

void PhysicsWorld::ApplyScale(Collider& collider, Vector scale) {
    collider.ApplyScale(collider.Shape(), ShapeScale(scale));
}

void PhysicsWorld::BindStandalone(Collider& c) {
    if (!c.standalone) {
        c.standalone = std::make_unique<btCollisionObject>();
        c.standalone->setUserPointer(&c);
    }
    WorldPose pose = WorldPose::Of(c.GetTransform());
    ApplyScale(c, pose.scale);
    c.synced = pose;
    c.syncedStampKnown = false;
    btCollisionObject& object = *c.standalone;
    object.setCollisionShape(&c.Shape());
    object.setWorldTransform(ToBt(pose.position, pose.rotation));
    // Against a body, the body's own friction and bounciness count (Bullet multiplies the two).
    object.setFriction(1);
    object.setRestitution(1);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.IsTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else if (!c.CanBeDynamic()) {
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK; // a triangle mesh: see SmoothInternalEdges
    }
    object.setCollisionFlags(flags);
    bullet->world.addCollisionObject(&object, c.IsTrigger() ? kTriggerGroup : kStaticGroup,
                                     c.IsTrigger() ? kTriggerMask : kStaticMask);
    object.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::BindBody(RigidBody& b, Collider* c) {
    b.collider = c;
    if (c) {
        c->body = &b;
    }
    WorldPose pose = WorldPose::Of(b.GetTransform());
    if (c) {
        ApplyScale(*c, pose.scale);
    }
    b.synced = pose;
    btRigidBody& body = *b.body;
    body.setCollisionShape(c ? &c->Shape() : static_cast<btCollisionShape*>(b.noShape.get()));
    body.setWorldTransform(ToBt(pose.position, pose.rotation));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    ConfigureMotion(b);
    bool kinematic = b.IsKinematic();
    bullet->world.addRigidBody(&body, kinematic ? kKinematicGroup : kDynamicGroup,
                               kinematic ? kKinematicMask : kDynamicMask);
    body.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::ConfigureMotion(RigidBody& b) {
    btRigidBody& body = *b.body;
    Collider* c = b.collider;
    if (!b.IsKinematic() && c && !c->CanBeDynamic()) {
        if (!b.warnedMesh) {
            b.GetEngine().GetLog().Warning("the rigid body on \"" + b.GetObject().Name() +
                                           "\" has a triangle mesh collider, which cannot move dynamically;"
                                           " it is made kinematic");
            b.warnedMesh = true;
        }
        b.settings.kinematic = true;
    }
    body.setFriction(b.settings.friction);
    body.setRestitution(b.settings.bounciness);
    body.setDamping(0, 0); // drag is applied by ApplyDrag, by the engine's own rule
    if (b.IsKinematic()) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // setMassProps marks a massless body static; a kinematic one must stay in the moving list.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setCcdMotionThreshold(0);
    } else {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(b.settings.mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(b.settings.mass, inertia);
        body.updateInertiaTensor();
        float core = c && settings.continuousCollision ? c->CoreRadius(ShapeScale(b.synced.scale)) : 0.0f;
        body.setCcdMotionThreshold(core);
        body.setCcdSweptSphereRadius(core * kSweptRadiusFraction);
    }
    body.clearForces();
}

// --- The step --------------------------------------------------------------------------------------------

void PhysicsWorld::Simulate(Engine&, float step) {
    PushTransforms();
    ApplyDrag(step);
    float subStep = step / float(settings.subSteps);
    for (int i = 0; i < settings.subSteps; ++i) {
        // No sub-step count: exactly one Bullet step of subStep seconds, no interpolation.
        bullet->world.stepSimulation(subStep, 0);
    }
    PullTransforms();
    FindOverlaps();
    overlaps.Update(foundPairs, events);
    Dispatch(events);
}

void PhysicsWorld::PushTransforms() {
    for (Collider* c : colliders) {
        // A collider that became a body's shape keeps its standalone object, out of the simulation.
        if (c->standalone && c->standalone->getBroadphaseHandle()) {
            PushStandalone(*c);
        }
    }
    for (RigidBody* b : bodies) {
        PushBody(*b);
    }
}

void PhysicsWorld::PushStandalone(Collider& c) {
    // Most colliders stand still: an unchanged world stamp means an unchanged pose, found without
    // working the pose out of the transform chain.
    uint64_t stamp = c.GetTransform().WorldStamp();
    if (c.syncedStampKnown && stamp == c.syncedStamp) {
        return;
    }
    c.syncedStamp = stamp;
    c.syncedStampKnown = true;
    WorldPose pose = WorldPose::Of(c.GetTransform());
    if (pose == c.synced) {
        return;
    }
    if (!(pose.scale == c.synced.scale)) {
        ApplyScale(c, pose.scale);
    }
    c.synced = pose;
    c.standalone->setWorldTransform(ToBt(pose.position, pose.rotation));
    bullet->world.updateSingleAabb(c.standalone.get());
}

void PhysicsWorld::PushBody(RigidBody& b) {
    WorldPose pose = WorldPose::Of(b.GetTransform());
    if (pose == b.synced) {
        return;
    }
    bool rescaled = !(pose.scale == b.synced.scale);
    b.synced = pose;
    btRigidBody& body = *b.body;
    body.setWorldTransform(ToBt(pose.position, pose.rotation));
    if (!b.IsKinematic()) {
        // A teleport: no interpolated motion from the old place. (A kinematic body keeps its previous
        // place there, so Bullet gives it the velocity of the move and it pushes what it meets.)
        body.setInterpolationWorldTransform(body.getWorldTransform());
    }
    if (rescaled && b.collider) {
        ApplyScale(*b.collider, pose.scale);
        ConfigureMotion(b);
    }
    bullet->world.updateSingleAabb(&body);
}

void PhysicsWorld::ApplyDrag(float step) {
    for (RigidBody* b : bodies) {
        if (b->IsKinematic()) {
            continue;
        }
        btRigidBody& body = *b->body;
        body.setLinearVelocity(body.getLinearVelocity() * std::max(0.0f, 1.0f - b->settings.drag * step));
        body.setAngularVelocity(body.getAngularVelocity() *
                                std::max(0.0f, 1.0f - b->settings.angularDrag * step));
    }
}

void PhysicsWorld::PullTransforms() {
    for (RigidBody* b : bodies) {
        if (b->IsKinematic()) {
            continue;
        }
        const btTransform& t = b->body->getWorldTransform();
        Transform& transform = b->GetTransform();
        transform.SetPosition(FromBt(t.getOrigin()));
        transform.SetRotation(FromBt(t.getRotation()));
        // What the transform reads back, so that only a component's own move counts as a change.
        b->synced = WorldPose::Of(transform);
    }
}

// --- Trigger events --------------------------------------------------------------------------------------

void PhysicsWorld::FindOverlaps() {
    foundPairs.clear();
    for (RigidBody* b : bodies) {
        Collider* own = b->collider;
        if (!own) {
            continue;
        }
        queryHits.clear();
        if (!TestSphereDirectly(*b)) {
            TriggerQuery query(b->body.get(), queryHits);
            bullet->world.contactTest(b->body.get(), query);
        }
        for (Collider* volume : queryHits) {
            if (&volume->GetObject() != &b->GetObject()) {
                foundPairs.push_back({volume, own, volume->serial, own->serial});
            }
        }
    }
}

bool PhysicsWorld::TestSphereDirectly(RigidBody& b) {
    const btCollisionShape& own = *b.body->getCollisionShape();
    if (own.getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
        return false;
    }
    const btVector3& centre = b.body->getWorldTransform().getOrigin();
    btScalar radius = static_cast<const btSphereShape&>(own).getRadius();
    size_t before = queryHits.size();
    for (Collider* c : colliders) {
        if (!c->IsTrigger() || !c->standalone || !c->standalone->getBroadphaseHandle()) {
            continue;
        }
        std::optional<bool> touches = SphereTouches(centre, radius, *c->standalone->getCollisionShape(),
                                                    c->standalone->getWorldTransform());
        if (!touches) {
            queryHits.resize(before); // a volume of another shape: the contact query answers for all
            return false;
        }
        if (*touches) {
            queryHits.push_back(c);
        }
    }
    return true;
}

bool PhysicsWorld::StillInWorld(const Collider& collider, uint64_t serial) const {
    return collider.world == this && collider.serial == serial;
}

void PhysicsWorld::Dispatch(const std::vector<TriggerOverlaps::Event>& events) {
    for (const TriggerOverlaps::Event& e : events) {
        const TriggerOverlaps::Pair& p = e.pair;
        if (!StillInWorld(*p.trigger, p.triggerSerial) || !StillInWorld(*p.other, p.otherSerial)) {
            continue;
        }
        Deliver(p.trigger->GetObject(), *p.other, e.enter);
        if (!StillInWorld(*p.trigger, p.triggerSerial) || !StillInWorld(*p.other, p.otherSerial)) {
            continue;
        }
        Deliver(p.other->GetObject(), *p.trigger, e.enter);
    }
}

void PhysicsWorld::Deliver(SceneObject& to, Collider& other, bool enter) {
    // A handler may add components to its own object: those wait for the next event. The list is kept
    // between events (taken out while in use), so a steady step allocates nothing.
    std::vector<Ref<Component>> targets;
    targets.swap(deliveryScratch);
    targets.clear();
    for (const auto& c : to.Components()) {
        targets.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) {
            continue;
        }
        if (enter) {
            ComponentEvents::TriggerEnter(*c, other);
        } else {
            ComponentEvents::TriggerExit(*c, other);
        }
    }
    targets.clear();
    deliveryScratch.swap(targets);
}

} // namespace zintor
