// Microseconds per physics step in the game's heaviest steady state: the ball rolling through six
// segments, each with three trigger volumes (score, detection, and an end or pickup volume).
//
// Measured (RelWithDebInfo, shared 8-core box, noisy to +-15 %): 1 sub-step with continuous collision, as
// the game runs, ~34 us per 1/50 s step; without continuous collision ~24 us; 2 sub-steps ~36 us. The
// smooth-normal contact hook and the 8-section entry mouths cost ~3 us over plain face contacts (~31 us).

#include "content/TrackGeometry.h"
#include "content/TubeMeshBuilder.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

using namespace zintor;

namespace {

using G = TrackGeometry;

struct Track {
    explicit Track(PhysicsWorldSettings settings) {
        physics = engine.AddSystem(std::make_unique<PhysicsWorld>(settings));
        const char* kinds[] = {"P_Tube_01", "P_Tube_02", "P_Tube_03", "P_Tube_04", "P_Tube_05", "P_Tube_02"};
        const char* thirdVolume[] = {"EndTrigger", "RemovePickup"};
        Vector at = Vector::Zero();
        for (int i = 0; i < 6; ++i) {
            at = AddSegment(kinds[i], at, thirdVolume[i % 2]);
        }
        exitZ = at.z;
        ball = engine.CreateObject("SM_Ball_01");
        RigidBodySettings ballSettings;
        ballSettings.drag = 0.075f;
        ball->AddComponent<SphereCollider>(G::kBallRadius);
        body = ball->AddComponent<RigidBody>(ballSettings);
        Restart();
    }

    Vector AddSegment(const std::string& kind, Vector at, const char* thirdVolume) {
        TubeShape shape = TubeMeshBuilder::ShapeOfKind(kind);
        auto& mesh = meshes[shape];
        if (!mesh) {
            mesh = CollisionMesh::Create(TubeMeshBuilder::Build(shape));
        }
        SceneObject* root = engine.CreateObject(kind);
        root->GetTransform().SetPosition(at);
        SceneObject* tube = engine.CreateObject("tube", root);
        float z = shape == TubeShape::Straight ? G::kNativeTubeScale : 0.008f;
        tube->GetTransform().SetLocalScale({0.008f, G::kNativeTubeScale, z});
        tube->AddComponent<MeshCollider>(mesh);
        SceneObject* spawn = engine.CreateObject("spawn", tube);
        spawn->GetTransform().SetLocalPosition(G::kSpawnPointLocal);
        Vector exit = spawn->GetTransform().Position();
        Volume(root, "ScoreTrigger", (at + exit) * 0.5f, {1.5f, 1.5f, 1.0f});
        Volume(root, "DetectionTrigger", (at + exit) * 0.5f, {1.5f, 2.0f, G::kSegmentLength});
        Volume(root, thirdVolume, (at + exit) * 0.5f - Vector{0, 3, 0}, {8, 0.5f, G::kSegmentLength});
        return exit;
    }
    void Volume(SceneObject* parent, const char* tag, Vector position, Vector size) {
        SceneObject* v = engine.CreateObject(tag, parent);
        v->SetTag(tag);
        v->GetTransform().SetPosition(position);
        v->AddComponent<BoxCollider>(size)->SetTrigger(true);
    }
    void Restart() {
        ball->GetTransform().SetPosition({0, G::kBallRestHeight, -0.2f});
        body->SetVelocity({0, -0.5f, -3});
    }
    void Step() {
        physics->Simulate(engine, 0.02f);
        if (ball->GetTransform().Position().z < exitZ || ball->GetTransform().Position().y < -10) {
            Restart();
        }
    }

    Engine engine;
    PhysicsWorld* physics;
    std::map<TubeShape, std::shared_ptr<const CollisionMesh>> meshes;
    SceneObject* ball;
    RigidBody* body;
    float exitZ = 0;
};

void PhysicsStep(benchmark::State& state) {
    PhysicsWorldSettings settings;
    settings.subSteps = int(state.range(0));
    settings.continuousCollision = state.range(1) != 0;
    Track track(settings);
    for (auto _ : state) {
        track.Step();
    }
    state.SetLabel(std::to_string(track.physics->SimulatedObjectCount()) + " objects");
}

} // namespace

// Arguments: Bullet sub-steps per 1/50 s step, continuous collision on (1) or off (0). The game runs 1, 1.
BENCHMARK(PhysicsStep)->Args({1, 1})->Args({1, 0})->Args({2, 0})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
