#include "platform/physics/ScaledMeshShape.h"
#include "platform/physics/CollisionMesh.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace zintor;

namespace {

// A trough along z: the lower half of a pipe of radius 100 (mesh units), 24 divisions round, 10 along.
MeshData Trough() {
    MeshData mesh;
    const int around = 24, along = 10;
    for (int i = 0; i <= along; ++i) {
        for (int j = 0; j <= around; ++j) {
            float angle = float(M_PI) * (1.0f + float(j) / around);
            mesh.positions.push_back({100 * std::cos(angle), 100 * std::sin(angle), -40.0f * i});
        }
    }
    for (int i = 0; i < along; ++i) {
        for (int j = 0; j < around; ++j) {
            uint32_t a = i * (around + 1) + j, b = a + 1, c = a + around + 1, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
        }
    }
    return mesh;
}

struct Contact {
    btVector3 onA, onB, normal;
    btScalar distance;
    int triangle;
    bool operator==(const Contact& o) const {
        return onA == o.onA && onB == o.onB && normal == o.normal && distance == o.distance &&
               triangle == o.triangle;
    }
};

// A collision world with one scaled trough and one sphere, moved along a path; the contacts after each
// move, in manifold order.
class Scene {
public:
    Scene(std::unique_ptr<btCollisionShape> shape, btScalar radius)
        : mesh(std::move(shape)), sphereShape(radius) {
        meshObject.setCollisionShape(mesh.get());
        meshObject.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(1, 2, 3)));
        sphere.setCollisionShape(&sphereShape);
        world.addCollisionObject(&meshObject);
        world.addCollisionObject(&sphere);
    }
    std::vector<Contact> MoveTo(const btVector3& local) {
        sphere.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), meshObject.getWorldTransform() * local));
        world.updateAabbs();
        world.performDiscreteCollisionDetection();
        std::vector<Contact> contacts;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                contacts.push_back({point.m_positionWorldOnA, point.m_positionWorldOnB,
                                    point.m_normalWorldOnB, point.getDistance(), point.m_index1});
            }
        }
        return contacts;
    }

private:
    std::unique_ptr<btCollisionShape> mesh;
    btSphereShape sphereShape;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btCollisionObject meshObject, sphere;
};

} // namespace

// The narrowed search must give exactly the contacts of Bullet's own: a ball rolling along and up the
// wall of a trough narrowed on x, touching, resting a little into it and passing just clear of it.
TEST(ScaledMeshShape, ASphereGetsBulletsOwnContactsToTheBit) {
    auto tree = CollisionMesh::Create(Trough());
    const btVector3 scale(0.013f, 0.01f, 0.01f);
    const btScalar radius = 0.25f;
    Scene bullet(std::make_unique<btScaledBvhTriangleMeshShape>(tree->Shape(), scale), radius);
    Scene narrowed(std::make_unique<ScaledMeshShape>(tree->Shape(), scale), radius);

    int touching = 0, clear = 0;
    for (int step = 0; step < 400; ++step) {
        // Up the wall and back while moving down the trough; the gap to the wall swings from -0.05 to 0.06
        // (the contact threshold is 0.02 and the triangles' margin 0.04).
        float t = float(step) / 400;
        float angle = float(M_PI) * (1.5f + 0.45f * std::sin(t * 13));
        float gap = 0.005f + 0.055f * std::sin(t * 31);
        float r = 1.0f - radius - gap;
        btVector3 at(1.3f * r * std::cos(angle), r * std::sin(angle), -0.2f - 3.5f * t);
        std::vector<Contact> expected = bullet.MoveTo(at);
        EXPECT_EQ(narrowed.MoveTo(at), expected) << "step " << step;
        (expected.empty() ? clear : touching) += 1;
    }
    EXPECT_GT(touching, 100);
    EXPECT_GT(clear, 20);
}
