#include "editor/EnergyVisual.h"
#include "editor/tests/support/ComponentImages.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{

using Simulation = morv::EnergySimulation;

// Runs the simulation at one energy for a while and counts what starts. A ring or particle
// started during a tick has aged exactly once, so its age equals that tick's dt.
struct Rates
{
    int rings = 0;
    int particles = 0;
};

Rates countStarts (Simulation& sim, float target, float dt, int ticks)
{
    Rates r;

    for (int i = 0; i < ticks; ++i)
    {
        sim.tick (target, dt);

        for (const auto& ring : sim.getRings())
            r.rings += ring.age == dt ? 1 : 0;

        for (const auto& p : sim.getParticles())
            r.particles += p.age == dt ? 1 : 0;
    }

    return r;
}

int countAlive (const Simulation& sim)
{
    int n = 0;

    for (const auto& p : sim.getParticles())
        n += p.age >= 0.0f ? 1 : 0;

    return n;
}

TEST (EnergySimulation, SmoothsTowardsTheTarget)
{
    struct Case
    {
        const char* name;
        float start, target, dt, expected;
    };

    const Case cases[] {
        { "one 33 ms tick covers a third of the way", 0.0f, 1.0f, 0.033f, 0.33f },
        { "downwards too", 1.0f, 0.0f, 0.033f, 0.67f },
        { "no time, no movement", 0.5f, 1.0f, 0.0f, 0.5f },
        { "a 0.1 s gap jumps to the target", 0.0f, 0.8f, 0.1f, 0.8f },
        { "a longer gap does not overshoot", 0.2f, 0.6f, 2.0f, 0.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Simulation sim;
        sim.tick (c.start, 1.0f); // settles at the start level
        sim.tick (c.target, c.dt);
        EXPECT_NEAR (sim.getEnergy(), c.expected, 1.0e-5f);
    }
}

TEST (EnergySimulation, StepFromRestPassesTheShakeAndFlashLevelsInOrder)
{
    Simulation sim;
    int ticksToShake = 0, ticksToFlash = 0;

    for (int i = 1; i <= 10; ++i)
    {
        sim.tick (1.0f, 0.033f);

        if (ticksToShake == 0 && sim.getEnergy() > 0.8f)
            ticksToShake = i;

        if (ticksToFlash == 0 && sim.getEnergy() > 0.9f)
            ticksToFlash = i;
    }

    EXPECT_EQ (ticksToShake, 5);
    EXPECT_EQ (ticksToFlash, 6);
}

TEST (EnergySimulation, RingAndParticleRatesFollowTheEnergy)
{
    struct Case
    {
        const char* name;
        float energy;
        float ringsPerSecond, particlesPerSecond;
    };

    // Ticks of 1/200 s keep the tick quantisation of the ring period small.
    const Case cases[] {
        { "at rest", 0.0f, 0.0f, 3.0f },
        { "at the ring threshold", 0.02f, 0.0f, 4.74f },
        { "just above it", 0.03f, 1.0f / (1.1f - 0.975f * 0.03f * 0.03f), 5.61f },
        { "half", 0.5f, 1.0f / (1.1f - 0.975f * 0.25f), 46.5f },
        { "full", 1.0f, 8.0f, 90.0f },
    };

    const float dt = 0.005f;
    const float seconds = 12.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Simulation sim;
        sim.tick (c.energy, 1.0f);

        // Pools would cap the counts at full energy; count in short windows instead.
        Rates total;
        const int windowTicks = 200;

        for (int w = 0; w < (int) (seconds / dt) / windowTicks; ++w)
        {
            const auto r = countStarts (sim, c.energy, dt, windowTicks);
            total.rings += r.rings;
            total.particles += r.particles;
        }

        // One tick of lateness per ring at most (a ring waits for the tick that crosses its period).
        EXPECT_LE ((float) total.rings, c.ringsPerSecond * seconds + 1.0f);
        EXPECT_GE ((float) total.rings, c.ringsPerSecond * seconds * (1.0f - dt * c.ringsPerSecond) - 1.0f);
        EXPECT_NEAR ((float) total.particles, c.particlesPerSecond * seconds, 1.5f);
    }
}

TEST (EnergySimulation, AtRestTheDisplayHasNoRingsAndSlowParticles)
{
    Simulation sim;
    countStarts (sim, 0.0f, 0.033f, 300);

    for (const auto& ring : sim.getRings())
        EXPECT_LT (ring.age, 0.0f);

    // Three a second that live 1.8 to 3.4 s: a handful on screen.
    EXPECT_GE (countAlive (sim), 4);
    EXPECT_LE (countAlive (sim), 11);
}

TEST (EnergySimulation, RingsFadeOutAfterTheEnergyDrops)
{
    Simulation sim;
    countStarts (sim, 1.0f, 0.033f, 60);
    const auto afterDrop = countStarts (sim, 0.0f, 0.033f, 43); // 1.42 s

    // The wait for the next ring grows more slowly than the ring period while the energy
    // decays, so no ring starts after the drop.
    EXPECT_EQ (afterDrop.rings, 0);
    for (const auto& ring : sim.getRings())
        EXPECT_LT (ring.age, 0.0f);
}

TEST (EnergySimulation, ParticlesRiseFromTheBottomAndLeaveAtTheTop)
{
    Simulation sim;
    float lowestY = 2.0f, highestY = -1.0f;

    for (int i = 0; i < 600; ++i)
    {
        sim.tick (1.0f, 0.033f);

        for (const auto& p : sim.getParticles())
        {
            if (p.age < 0.0f)
                continue;

            ASSERT_LT (p.vy, 0.0f);
            ASSERT_LE (p.age, p.life);
            ASSERT_GE (p.x, 0.0f);
            ASSERT_LE (p.x, 1.0f);
            lowestY = std::min (lowestY, p.y);
            highestY = std::max (highestY, p.y);
        }
    }

    EXPECT_LE (highestY, 1.02f);
    EXPECT_GE (lowestY, -0.05f);
    EXPECT_LT (lowestY, 0.3f);
}

TEST (EnergySimulation, FirstParticleTakesTheFirstSixRandomValues)
{
    Simulation sim;
    sim.tick (0.0f, 0.34f); // owes 1.02 particles

    juce::Random reference (0x4e324d78);
    float r[6];
    for (auto& v : r)
        v = reference.nextFloat();

    const auto& p = sim.getParticles()[0];
    ASSERT_GE (p.age, 0.0f);
    EXPECT_FLOAT_EQ (p.life, (0.7f + 0.6f * r[0]) * 2.6f);
    EXPECT_FLOAT_EQ (p.vx, (r[2] - 0.5f) * 0.06f);
    EXPECT_FLOAT_EQ (p.x, 0.08f + 0.84f * r[1] + p.vx * 0.34f);
    EXPECT_FLOAT_EQ (p.size, 1.0f + r[4]);
    EXPECT_FLOAT_EQ (p.shade, r[5]);
    EXPECT_LT (sim.getParticles()[1].age, 0.0f);
}

bool sameState (const Simulation& a, const Simulation& b)
{
    return a.getEnergy() == b.getEnergy() && a.getTime() == b.getTime()
        && a.getRingAccumulator() == b.getRingAccumulator()
        && a.getParticleAccumulator() == b.getParticleAccumulator()
        && std::memcmp (a.getRings().data(), b.getRings().data(), sizeof (Simulation::Ring) * Simulation::numRings) == 0
        && std::memcmp (a.getParticles().data(), b.getParticles().data(), sizeof (Simulation::Particle) * Simulation::numParticles) == 0;
}

TEST (EnergySimulation, TwoDisplaysFedTheSameTicksEndIdentical)
{
    morv::EnergyVisual a, b;
    juce::Random script (7);

    for (int i = 0; i < 2000; ++i)
    {
        const auto target = (float) (i / 200 % 2) * script.nextFloat();
        const auto dt = 0.1f * script.nextFloat();
        a.target = b.target = target;
        a.tick (dt);
        b.tick (dt);
    }

    EXPECT_TRUE (sameState (a.getSimulation(), b.getSimulation()));
    EXPECT_GT (countAlive (a.getSimulation()), 0);
}

TEST (EnergySimulation, FullParticlePoolDropsNewParticles)
{
    // At full energy a 0.7 s tick spawns 63 particles that all survive it (they live at least
    // 0.77 s); the next one owes 63 more but only 120 - alive slots are free.
    Simulation sim;
    sim.tick (1.0f, 0.7f);
    const auto alive = countAlive (sim);
    ASSERT_GT (alive, 57);

    const auto started = countStarts (sim, 1.0f, 0.7f, 1).particles;
    EXPECT_EQ (started, Simulation::numParticles - alive);
    EXPECT_LT (sim.getParticleAccumulator(), 1.0f); // dropped ones are still paid for
    EXPECT_GE (sim.getParticleAccumulator(), 0.0f);

    // The dropped particles drew no random values: the next particle takes the values that
    // follow the ones of the particles that did appear.
    juce::Random reference (0x4e324d78);
    for (int i = 0; i < 6 * (alive + started); ++i)
        reference.nextFloat();

    const auto before = sim.getParticles();
    const auto firstFree = (size_t) std::distance (before.begin(),
                                                   std::find_if (before.begin(), before.end(),
                                                                 [] (const auto& p) { return p.age < 0.0f; }));
    ASSERT_LT (firstFree, before.size());

    sim.tick (0.0f, 0.34f); // energy back to 0; owes at least one particle
    const auto& next = sim.getParticles()[firstFree];
    ASSERT_EQ (next.age, 0.34f);
    EXPECT_FLOAT_EQ (next.life, (0.7f + 0.6f * reference.nextFloat()) * 2.6f);
}

TEST (EnergySimulation, FullRingPoolDropsNewRingsAndStillResetsTheWait)
{
    // Starts come at most once a tick and no faster than every 0.125 s within 0..1, which
    // keeps at most 12 rings alive; a target above 1 shortens the period enough to fill the pool.
    Simulation sim;
    sim.tick (1.05f, 0.1f);
    int started = 0, mostAlive = 0;

    for (int i = 0; i < 40; ++i)
    {
        sim.tick (1.05f, 0.05f);
        EXPECT_EQ (sim.getRingAccumulator(), 0.0f); // a start was owed on every tick

        int alive = 0;
        for (const auto& ring : sim.getRings())
        {
            alive += ring.age >= 0.0f ? 1 : 0;
            started += ring.age == 0.05f ? 1 : 0;
            EXPECT_LE (ring.age, Simulation::ringLifetime);
        }

        mostAlive = std::max (mostAlive, alive);
    }

    EXPECT_EQ (mostAlive, Simulation::numRings);
    EXPECT_LT (started, 40); // the starts owed while the pool was full were dropped
    EXPECT_GT (started, 20); // and rings started again once old ones died
}

TEST (EnergySimulation, TickAllocatesNothingEvenWithFullPools)
{
    Simulation sim;

    const auto allocations = quorvel::test::countAllocations ([&sim]
    {
        for (auto target : { 0.0f, 0.5f, 1.0f, 1.05f })
            for (int i = 0; i < 60; ++i)
                sim.tick (target, 0.05f);

        sim.tick (1.0f, 0.7f);
        sim.tick (1.0f, 0.7f); // particle pool overflows
    });

    EXPECT_EQ (allocations, 0u);
}

TEST (EnergySimulation, ClockWrapsAfter1000Seconds)
{
    Simulation sim;

    for (int i = 0; i < 10001; ++i)
        sim.tick (0.0f, 0.1f);

    EXPECT_GT (sim.getTime(), 0.0f);
    EXPECT_LT (sim.getTime(), 1.0f);
}

// The orb's core is the only opaque thing the display draws (halo, rings, arcs and particles are
// all translucent), so the longest run of opaque pixels in any row is the core's diameter.
int orbDiameter (const juce::Image& image)
{
    int longest = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        int run = 0;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            run = image.getPixelAt (x, y).getAlpha() == 255 ? run + 1 : 0;
            longest = std::max (longest, run);
        }
    }

    return longest;
}

TEST (EnergyVisual, OrbGrowsWithTheEnergyAndNothingLeavesTheRoundedClip)
{
    struct Case
    {
        float level, radiusFraction; // of the smaller side
    };

    for (const auto& c : { Case { 0.0f, 0.09f }, Case { 0.5f, 0.155f }, Case { 1.0f, 0.22f } })
    {
        SCOPED_TRACE (c.level);
        morv::EnergyVisual visual;
        visual.setSize (172, 236);
        visual.target = c.level;

        for (int i = 0; i < 60; ++i)
            visual.tick (0.033f);

        const auto image = testgui::render (visual);
        const auto expected = 2.0f * c.radiusFraction * 172.0f;

        // The pulse swings the radius by 4 %; edge pixels are partly covered.
        EXPECT_NEAR ((float) orbDiameter (image), expected, 0.04f * expected + 2.0f);

        for (auto corner : { juce::Point<int> { 0, 0 }, { 171, 0 }, { 0, 235 }, { 171, 235 } })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();
    }
}

TEST (EnergyVisual, IgnoresTheMouse)
{
    morv::EnergyVisual visual;
    bool self = true, children = true;
    visual.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (visual.getTitle(), "Energy display");
}

} // namespace
