#pragma once

#include "content/TrackGeometry.h"
#include "content/TubeMeshBuilder.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace zintor::test {

/// Segments placed the way the game chains them: each root at the previous spawn point, the tube at its
/// root, the spawn point a child of the tube at its exit, the tube narrowed by an absolute local scale
/// (x, and z too for the bent and dipped kinds). Knows where a ball is relative to the tubes.
class TrackChain {
public:
    struct Segment {
        SceneObject* root;
        SceneObject* tube;
        SceneObject* spawn;
        TubeShape shape;
    };

    explicit TrackChain(PhysicsFixture& f) : f(f) {}

    Segment& Add(const std::string& kind, float scale = TrackGeometry::kNativeTubeScale, float sideways = 0) {
        TubeShape shape = TubeMeshBuilder::ShapeOfKind(kind);
        Engine& engine = f.world.engine;
        Segment s{engine.CreateObject(kind), nullptr, nullptr, shape};
        s.root->SetTag(kind);
        s.root->GetTransform().SetPosition(
            segments.empty() ? Vector::Zero()
                             : segments.back().spawn->GetTransform().Position() + Vector{sideways, 0, 0});
        s.tube = engine.CreateObject(kind + " tube", s.root);
        bool narrowsAlong = shape != TubeShape::Straight;
        s.tube->GetTransform().SetLocalScale(
            {scale, TrackGeometry::kNativeTubeScale, narrowsAlong ? scale : TrackGeometry::kNativeTubeScale});
        s.tube->AddComponent<MeshCollider>(Mesh(shape));
        s.spawn = engine.CreateObject(kind + " spawn", s.tube);
        s.spawn->GetTransform().SetLocalPosition(TrackGeometry::kSpawnPointLocal);
        segments.push_back(s);
        return segments.back();
    }

    /// A world point in segment i at fraction t along it, lifted by height (world units) above the axis.
    Vector PointIn(size_t i, float t, float height) const {
        const Segment& s = segments.at(i);
        Vector local = TubeMeshBuilder::Centreline(s.shape, t) +
                       Vector{0, height * TrackGeometry::kMeshUnitsPerWorldUnit, 0};
        return s.tube->GetTransform().TransformPoint(local);
    }
    /// Height of p above the axis of the tube around it (world units, y is never narrowed); the inner rim
    /// stands at RimHeight(). Meaningful only where Radial(p) >= 0.
    float Height(Vector p) const {
        for (const Segment& s : segments) {
            float entry = s.root->GetTransform().Position().z, exit = s.spawn->GetTransform().Position().z;
            if (p.z <= entry && p.z >= exit) {
                Vector local = s.tube->GetTransform().InverseTransformPoint(p);
                float t = local.z / TrackGeometry::kSpawnPointLocal.z;
                return (local - TubeMeshBuilder::Centreline(s.shape, t)).y /
                       TrackGeometry::kMeshUnitsPerWorldUnit;
            }
        }
        return 0;
    }
    static float RimHeight() {
        return -TrackGeometry::kTubeInnerRadius *
               std::cos(TrackGeometry::kTubeWallHalfAngle * 3.14159265f / 180);
    }
    /// The downhill direction of segment i's entry, in the world.
    Vector Heading(size_t i) const { return (PointIn(i, 0.01f, 0) - PointIn(i, 0, 0)).Normalized(); }
    float ExitZ() const { return segments.back().spawn->GetTransform().Position().z; }

    /// How far p lies from the axis of the tube around it, measured in the tube's unscaled section (so
    /// kTubeInnerRadius is the inner wall whatever the narrowing); negative when p is in no segment.
    float Radial(Vector p) const {
        for (const Segment& s : segments) {
            float entry = s.root->GetTransform().Position().z, exit = s.spawn->GetTransform().Position().z;
            if (p.z > entry || p.z < exit) {
                continue;
            }
            Vector local = s.tube->GetTransform().InverseTransformPoint(p);
            float t = local.z / TrackGeometry::kSpawnPointLocal.z;
            Vector d = local - TubeMeshBuilder::Centreline(s.shape, t);
            return std::sqrt(d.x * d.x + d.y * d.y) / TrackGeometry::kMeshUnitsPerWorldUnit;
        }
        return -1;
    }

    struct Roll {
        bool reachedEnd = false;
        float widest = 0;   // the largest Radial seen
        float highest = -1; // the largest Height seen
        float exitSpeed = 0;
        float seconds = 0;
        std::string failure; // why it did not reach the end
    };
    /// Steps until the ball passes the exit of segment `until` (the chain's last by default), leaves the
    /// tubes or maxSeconds have gone.
    Roll RollThrough(SceneObject* ball, float maxSeconds, size_t until = SIZE_MAX) {
        Roll roll;
        float exitZ = until < segments.size() ? segments[until].spawn->GetTransform().Position().z : ExitZ();
        for (; roll.seconds < maxSeconds; roll.seconds += PhysicsFixture::kStep) {
            f.Step();
            Vector p = ball->GetTransform().Position();
            if (p.z < exitZ) {
                roll.reachedEnd = true;
                roll.exitSpeed = ball->GetComponent<RigidBody>()->Velocity().Length();
                return roll;
            }
            float r = Radial(p);
            if (r < 0 || r > TrackGeometry::kTubeInnerRadius) {
                roll.failure = "left the tubes at z = " + std::to_string(p.z) +
                               ", y = " + std::to_string(p.y) + ", radial " + std::to_string(r);
                return roll;
            }
            roll.widest = std::max(roll.widest, r);
            roll.highest = std::max(roll.highest, Height(p));
        }
        roll.failure = "still rolling after " + std::to_string(maxSeconds) + " s";
        return roll;
    }

    std::vector<Segment> segments;

private:
    std::shared_ptr<const CollisionMesh> Mesh(TubeShape shape) {
        auto& mesh = meshes[shape];
        if (!mesh) {
            mesh = CollisionMesh::Create(TubeMeshBuilder::BuildCollision(shape));
        }
        return mesh;
    }

    PhysicsFixture& f;
    std::map<TubeShape, std::shared_ptr<const CollisionMesh>> meshes;
};

/// The ball as the game sets it up: radius 0.25, the far drag of 0.075.
inline SceneObject* GameBall(PhysicsFixture& f, Vector position, bool kinematic = false) {
    RigidBodySettings settings;
    settings.drag = 0.075f;
    settings.kinematic = kinematic;
    return f.Ball("SM_Ball_01", position, settings, TrackGeometry::kBallRadius);
}

/// Sets a dynamic ball rolling (not sliding) along direction at speed, as if it had rolled there.
inline void Launch(SceneObject* ball, Vector direction, float speed) {
    RigidBody& body = *ball->GetComponent<RigidBody>();
    body.SetVelocity(direction * speed);
    body.SetAngularVelocity(Cross(Vector::Up(), direction) * (speed / TrackGeometry::kBallRadius));
}

} // namespace zintor::test
