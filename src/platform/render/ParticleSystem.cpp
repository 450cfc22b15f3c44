#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zintor {

ParticleSystem::ParticleSystem(ParticleSettings s) : Renderer(Kind::Particles), settings(s), random(s.seed) {
    // A pooled burst plays again and again: its room is made once, not at each play. A steady stream
    // keeps some of its particles alive at all times, as many as maxParticles at its busiest: room for
    // all of them now, so that a frame that emits more than any before still allocates nothing.
    int room = s.rate > 0 ? s.maxParticles : std::min(s.burstCount, s.maxParticles);
    particles.reserve(size_t(std::max(room, 0)));
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Activated again (a pooled burst handed out anew), it starts afresh: what was left of its last
    // play is gone.
    Clear();
    emitCarry = 0;
    if (settings.burstCount > 0) {
        Emit(settings.burstCount);
    }
}

void ParticleSystem::OnFrame() {
    if (!Unwatched()) {
        Simulate(GetTime().FrameTime() * simulationSpeed);
    }
}

bool ParticleSystem::Unwatched() const {
    const RenderWorld* world = World();
    return world && world->NothingSeen() && !LeavingWatched();
}

Vector ParticleSystem::RandomDirection() {
    // Uniform on the sphere: z uniform in -1..1, angle uniform around it.
    float z = random.Range(-1, 1);
    float angle = random.Range(0, kTwoPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

void ParticleSystem::Emit(int count) {
    Add(count);
    MeasureLiveSpan();
}

void ParticleSystem::Add(int count) {
    const Transform& t = GetTransform();
    Matrix toWorld = t.LocalToWorld();
    Vector localDirection = settings.direction.Normalized();
    bool oneDirection = localDirection.SquaredLength() > 0;
    Vector worldDirection = oneDirection ? t.Rotation().Rotate(localDirection) : Vector{};
    for (int i = 0; i < count && int(particles.size()) < settings.maxParticles; ++i) {
        Vector local{random.Range(-0.5f, 0.5f) * settings.boxSize.x,
                     random.Range(-0.5f, 0.5f) * settings.boxSize.y,
                     random.Range(-0.5f, 0.5f) * settings.boxSize.z};
        Vector direction = oneDirection ? worldDirection : RandomDirection();
        float speed = settings.speed + random.Range(0, settings.speedSpread);
        particles.push_back({toWorld.MultiplyPoint(local), direction * speed, 0, settings.lifetime});
    }
}

void ParticleSystem::Clear() {
    particles.clear();
    live = LiveSpan{};
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) {
        return;
    }
    for (Particle& p : particles) {
        p.age += seconds;
        p.velocity += settings.acceleration * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    emitCarry += settings.rate * seconds;
    int due = int(emitCarry);
    emitCarry -= float(due);
    if (due > 0) {
        Add(due);
    }
    MeasureLiveSpan();
}

void ParticleSystem::MeasureLiveSpan() {
    // In separate locals, which stay in registers through the walk (as one struct, the compiler shuffles
    // it in and out of vector registers at every particle).
    LiveSpan empty;
    float lowX = empty.positions.min.x, lowY = empty.positions.min.y, lowZ = empty.positions.min.z;
    float highX = empty.positions.max.x, highY = empty.positions.max.y, highZ = empty.positions.max.z;
    float slowest = empty.slowestSquared, fastest = empty.fastestSquared;
    for (const Particle& p : particles) {
        lowX = std::min(lowX, p.position.x);
        lowY = std::min(lowY, p.position.y);
        lowZ = std::min(lowZ, p.position.z);
        highX = std::max(highX, p.position.x);
        highY = std::max(highY, p.position.y);
        highZ = std::max(highZ, p.position.z);
        float speedSquared = p.velocity.SquaredLength();
        slowest = std::min(slowest, speedSquared);
        fastest = std::max(fastest, speedSquared);
    }
    live.positions.min = {lowX, lowY, lowZ};
    live.positions.max = {highX, highY, highZ};
    live.slowestSquared = slowest;
    live.fastestSquared = fastest;
}

void ParticleSystem::AppendQuads(const Matrix& view, std::vector<ParticleVertex>& out) const {
    // The camera's right and up in world space are the first two rows of the view's rotation.
    Vector camRight{view(0, 0), view(0, 1), view(0, 2)};
    Vector camUp{view(1, 0), view(1, 1), view(1, 2)};
    Vector camBack{view(2, 0), view(2, 1), view(2, 2)};
    float half = settings.size * 0.5f;
    for (const Particle& p : particles) {
        Colour c = settings.colour;
        c.a *= 1 - std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Vector along = camUp * half;
        Vector across = camRight * half;
        Colour tail = c;
        if (settings.stretch > 0 && p.velocity.SquaredLength() > 0) {
            // A streak: long side along the motion, short side facing the camera. It covers the path of
            // the last `stretch` seconds as the eye sees them (the simulation speed included), so a fast
            // streak is longer, never a dot that jumps further each frame than it is long; its tail fades.
            Vector dir = p.velocity.Normalized();
            along = dir * (StreakLength(p) * 0.5f);
            Vector side = Cross(dir, camBack);
            across = (side.SquaredLength() > 1e-8f ? side.Normalized() : camRight) * half;
            tail.a = 0;
        }
        Vector a = p.position - along - across, b = p.position - along + across;
        Vector d = p.position + along - across, e = p.position + along + across;
        out.push_back({a, tail});
        out.push_back({b, tail});
        out.push_back({e, c});
        out.push_back({a, tail});
        out.push_back({e, c});
        out.push_back({d, c});
    }
}

float ParticleSystem::StreakLength(const Particle& p) const {
    return p.velocity.Length() * settings.stretch * simulationSpeed;
}

Bounds ParticleSystem::WorldBounds() const {
    Bounds b = live.positions;
    if (!b.IsEmpty()) {
        // The longest streak is the fastest particle's (the slowest one's if stretch is negative): the
        // length only grows with the speed, or only shrinks, so one root gives every particle's maximum.
        float speedSquared = settings.stretch >= 0 ? live.fastestSquared : live.slowestSquared;
        float longest = std::sqrt(speedSquared) * settings.stretch * simulationSpeed * 0.5f;
        b.Expand(std::max(settings.size, longest));
    }
    return b;
}

} // namespace zintor
