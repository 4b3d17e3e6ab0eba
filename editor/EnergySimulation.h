#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace morv
{

/** The animation state behind the energy display: a smoothed energy level, a clock, a fixed pool
    of expanding rings and a fixed pool of rising particles whose random values come from one
    seeded generator, so two simulations fed the same ticks stay identical.

    It draws nothing; EnergyVisual owns one and paints from it. tick() allocates nothing.
    Message thread only.
*/
class EnergySimulation
{
public:
    /** One expanding ring; a negative age marks a free slot. */
    struct Ring
    {
        float age = -1.0f;    // seconds since the ring started
        float angle = 0.0f;   // start angle of a polygonal ring, in radians
        float energy = 0.0f;  // the energy when it started
    };

    /** One rising particle; a negative age marks a free slot. Positions and velocities are
        fractions of the display's width and height (per second), 0,0 at the top left. */
    struct Particle
    {
        float age = -1.0f;
        float life = 1.0f;
        float x = 0.0f, y = 0.0f;
        float vx = 0.0f, vy = 0.0f;
        float size = 1.0f;   // pixels
        float shade = 0.0f;  // 0..1 between the two accent colours
    };

    static constexpr int numRings = 16;
    static constexpr int numParticles = 120;
    static constexpr juce::int64 randomSeed = 0x4e324d78;

    /** How long a ring lives, in seconds. */
    static constexpr float ringLifetime = 1.4f;

    /** Moves the energy towards target and advances everything by dt seconds. */
    void tick (float target, float dt) noexcept;

    float getEnergy() const noexcept                       { return energy; }
    float getTime() const noexcept                         { return time; }
    float getRingAccumulator() const noexcept              { return ringAccumulator; }
    float getParticleAccumulator() const noexcept          { return particleAccumulator; }
    const std::array<Ring, numRings>& getRings() const noexcept              { return rings; }
    const std::array<Particle, numParticles>& getParticles() const noexcept  { return particles; }

private:
    void startRing() noexcept;
    void spawnParticle() noexcept;

    float energy = 0.0f;
    float time = 0.0f;
    float ringAccumulator = 0.0f;
    float particleAccumulator = 0.0f;
    std::array<Ring, numRings> rings {};
    std::array<Particle, numParticles> particles {};
    juce::Random random { randomSeed };
};

} // namespace morv
