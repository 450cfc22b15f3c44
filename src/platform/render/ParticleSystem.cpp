#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace zintor {

ParticleSystem::ParticleSystem(ParticleSettings s) : Renderer(Kind::Particles), settings(s), random(s.seed) {
    // A pooled burst plays again and again: its room is made once, not at each play.
    particles.reserve(size_t(std::clamp(s.burstCount, 0, s.maxParticles)));
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Activated again (a pooled burst handed out anew), it starts afresh: what was left of its last
    // play is gone.
    particles.clear();
    emitCarry = 0;
    if (settings.burstCount > 0) {
        Emit(settings.burstCount);
    }
}

void ParticleSystem::OnFrame() {
    Simulate(GetTime().FrameTime() * simulationSpeed);
}

Vector ParticleSystem::RandomDirection() {
    // Uniform on the sphere: z uniform in -1..1, angle uniform around it.
    float z = random.Range(-1, 1);
    float angle = random.Range(0, kTwoPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    Matrix toWorld = t.LocalToWorld();
    Vector localDirection = settings.direction.Normalized();
    for (int i = 0; i < count && int(particles.size()) < settings.maxParticles; ++i) {
        Vector local{random.Range(-0.5f, 0.5f) * settings.boxSize.x,
                     random.Range(-0.5f, 0.5f) * settings.boxSize.y,
                     random.Range(-0.5f, 0.5f) * settings.boxSize.z};
        Vector direction =
            localDirection.SquaredLength() > 0 ? t.Rotation().Rotate(localDirection) : RandomDirection();
        float speed = settings.speed + random.Range(0, settings.speedSpread);
        particles.push_back({toWorld.MultiplyPoint(local), direction * speed, 0, settings.lifetime});
    }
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
        Emit(due);
    }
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
    Bounds b;
    float reach = settings.size;
    for (const Particle& p : particles) {
        b.Encapsulate(p.position);
        reach = std::max(reach, StreakLength(p) * 0.5f);
    }
    if (!b.IsEmpty()) {
        b.Expand(reach);
    }
    return b;
}

} // namespace zintor
