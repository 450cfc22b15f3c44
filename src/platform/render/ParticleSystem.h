#pragma once

#include "platform/core/Colour.h"
#include "platform/core/Matrix.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace zintor {

/// How a particle system emits. Particles start at a random point of a box around the object (local
/// units), move in world space and fade out over their lifetime.
struct ParticleSettings {
    /// Particles per second of simulated time, emitted continuously (0: none).
    float rate = 0;
    /// Particles emitted at once each time the object is activated (0: none).
    int burstCount = 0;
    /// Seconds of simulated time a particle lives.
    float lifetime = 1;
    /// Start speed (world units per second) along direction, plus a random spread in 0..speedSpread.
    float speed = 5;
    float speedSpread = 0;
    /// Direction in the object's local space; a zero vector sends each particle in a random direction.
    Vector direction{0, 0, 1};
    /// Change of every particle's velocity, world units per second squared (sparks fall: (0, -9.81, 0)).
    Vector acceleration{0, 0, 0};
    /// Size of the emission box in the object's local space, centred on the object.
    Vector boxSize{0, 0, 0};
    /// Width of a particle quad, world units.
    float size = 0.1f;
    /// Streaks: the quad is stretched along the motion over the distance it covers in `stretch` seconds
    /// as shown (speed x simulation speed x stretch world units), its tail fading out (0: square).
    float stretch = 0;
    Colour colour = Colour::White();
    /// Never more live particles than this; further emission waits for a free place.
    int maxParticles = 500;
    /// Seed of this system's own random numbers, so particles never disturb the game's sequence.
    uint64_t seed = 7;
};

/// One live particle, in world space.
struct Particle {
    Vector position;
    Vector velocity;
    float age = 0;
    float lifetime = 1;
};

/// A vertex of a camera-facing particle quad (two triangles per particle, 6 vertices).
struct ParticleVertex {
    Vector position;
    Colour colour;
};

/// Speed streaks and bursts: emits per its settings, simulates on each frame step with the scaled frame
/// time times the simulation speed (unless nothing could tell: Unwatched), and is drawn as camera-facing
/// quads (additive, unlit). It is a renderer: its bounds are the box around its live particles, so a
/// finished burst leaves the view. Each activation starts with no particles and plays the burst.
class ParticleSystem : public Renderer {
public:
    explicit ParticleSystem(ParticleSettings settings = {});

    ParticleSettings settings;
    /// Multiplies the passing of simulated time (>= 0): 2 runs twice as fast.
    float SimulationSpeed() const { return simulationSpeed; }
    void SetSimulationSpeed(float s) { simulationSpeed = s < 0 ? 0 : s; }

    const std::vector<Particle>& Particles() const { return particles; }
    /// Advances by seconds of simulated time (already multiplied by the simulation speed).
    void Simulate(float seconds);
    /// Emits count particles now (up to maxParticles).
    void Emit(int count);
    void Clear();

    /// Appends the quads of every live particle, facing a camera with this view matrix.
    void AppendQuads(const Matrix& view, std::vector<ParticleVertex>& out) const;

    Bounds WorldBounds() const override;

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    Vector RandomDirection();
    /// Emits count particles (up to maxParticles) without measuring the live span again.
    void Add(int count);
    /// Works out the live span of the particles there are now.
    void MeasureLiveSpan();
    /// Nobody sees the particles and no component on the object acts when they leave the view: their
    /// motion cannot change the game, and they are not simulated (its own random numbers keep them
    /// from touching anything else).
    bool Unwatched() const;
    /// World units a streak spans.
    float StreakLength(const Particle& p) const;

    /// The box around the live particles' positions and their least and greatest squared speeds, measured
    /// again whenever the particles change, so that the bounds asked for at every visibility pass need no
    /// walk.
    struct LiveSpan {
        Bounds positions;
        float slowestSquared = std::numeric_limits<float>::infinity();
        float fastestSquared = 0;
    };

    std::vector<Particle> particles;
    LiveSpan live;
    Random random;
    float simulationSpeed = 1;
    float emitCarry = 0; // fraction of a particle owed by continuous emission
};

} // namespace zintor
