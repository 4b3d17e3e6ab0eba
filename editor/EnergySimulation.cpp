#include "editor/EnergySimulation.h"

#include <algorithm>

namespace morv
{

void EnergySimulation::tick (float target, float dt) noexcept
{
    energy += (target - energy) * std::min (10.0f * dt, 1.0f);

    time += dt;
    if (time > 1000.0f)
        time -= 1000.0f;

    // Below this the display is at rest: no new rings, and the wait for the next one is kept.
    if (energy > 0.02f)
    {
        ringAccumulator += dt;

        if (ringAccumulator >= 1.1f - 0.975f * energy * energy)
        {
            ringAccumulator = 0.0f;
            startRing();
        }
    }

    for (auto& ring : rings)
    {
        if (ring.age < 0.0f)
            continue;

        ring.age += dt;

        if (ring.age > ringLifetime)
            ring.age = -1.0f;
    }

    particleAccumulator += (87.0f * energy + 3.0f) * dt;

    while (particleAccumulator >= 1.0f)
    {
        particleAccumulator -= 1.0f;
        spawnParticle();
    }

    for (auto& p : particles)
    {
        if (p.age < 0.0f)
            continue;

        p.age += dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;

        if (p.age > p.life || p.y < -0.05f)
            p.age = -1.0f;
    }
}

void EnergySimulation::startRing() noexcept
{
    auto freeSlot = std::find_if (rings.begin(), rings.end(), [] (const Ring& r) { return r.age < 0.0f; });

    if (freeSlot == rings.end())
        return;

    *freeSlot = { 0.0f, time * 0.6f, energy };
}

void EnergySimulation::spawnParticle() noexcept
{
    auto freeSlot = std::find_if (particles.begin(), particles.end(), [] (const Particle& p) { return p.age < 0.0f; });

    // A dropped particle draws no random values, so the sequence of the ones that do appear
    // depends only on how many were spawned.
    if (freeSlot == particles.end())
        return;

    const auto r1 = random.nextFloat();
    const auto r2 = random.nextFloat();
    const auto r3 = random.nextFloat();
    const auto r4 = random.nextFloat();
    const auto r5 = random.nextFloat();
    const auto r6 = random.nextFloat();

    auto& p = *freeSlot;
    p.age = 0.0f;
    p.life = (0.7f + 0.6f * r1) * (2.6f + (1.1f - 2.6f) * energy);
    p.y = 1.02f;
    p.x = 0.08f + 0.84f * r2;
    p.vx = (r3 - 0.5f) * 0.06f;
    p.vy = -(0.77f * energy + 0.18f) * (0.75f + 0.5f * r4);
    p.size = 1.0f + r5 * (2.0f * energy + 1.0f);
    p.shade = r6;
}

} // namespace morv
