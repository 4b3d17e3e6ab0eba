/*
 * Draws an animated energy display driven by an EnergySimulation. tick() advances the simulation
 * towards target and repaints; paint() reads the simulation's energy and time once, works out a
 * pulsing, shaking orb centre and radius, and hands them to the ring, particle and orb painters in
 * that order, so the orb lies on top. The theme pointer supplies the accent colours c7/c8 and orb
 * colours c10/c11, and its styleA and styleB pick the ring and particle shapes.
 */
#include "editor/EnergyVisual.h"

#include <cmath>

namespace morv
{

EnergyVisual::EnergyVisual()
    : theme (&findTheme ("Classic"))
{
    // Neither the component nor any child takes clicks, so they fall through to whatever lies
    // beneath.
    setInterceptsMouseClicks (false, false);
    setTitle ("Energy display");
}

void EnergyVisual::tick (float dt)
{
    // Repaints on every tick, not only when energy changes, because the pulse, shake and arc
    // rotation all depend on the simulation's time.
    simulation.tick (target, dt);
    repaint();
}

void EnergyVisual::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto e = simulation.getEnergy();
    const auto t = simulation.getTime();

    juce::Path clip;
    clip.addRoundedRectangle (bounds, 14.0f);
    // Everything drawn afterwards is cut to a rectangle with 14 px rounded corners, including
    // rings that grow past the edges and the full-area flash.
    g.reduceClipRegion (clip);

    // Shake amplitude is zero up to energy 0.8 and then grows 10 px per unit, so e = 0.9 gives 1
    // px and e = 1 gives 2 px.
    const auto shake = e > 0.8f ? (e - 0.8f) * 10.0f : 0.0f;
    // Different sine and cosine rates make the offset trace an irregular path rather than a
    // circle; the centre sits at 56% of the height, a little below the middle.
    const juce::Point<float> centre { 0.5f * w + shake * std::sin (53.0f * t),
                                      0.56f * h + shake * std::cos (41.0f * t) };
    // The base radius is (0.13e + 0.09) of the shorter side, pulsing by ±4% at (6e + 2) rad/s; on
    // a 172 px wide panel that is about 15.5 px at rest and 37.8 px at full energy.
    const auto radius = (1.0f + 0.04f * std::sin ((6.0f * e + 2.0f) * t))
                        * (0.13f * e + 0.09f) * juce::jmin (w, h);

    paintRings (g, centre, radius);
    paintParticles (g);
    paintOrb (g, centre, radius);
}

void EnergyVisual::paintRings (juce::Graphics& g, juce::Point<float> centre, float radius) const
{
    // Rings grow from the orb's edge to three quarters of the larger side, which for the 172 x 236
    // panel is 177 px, past the farthest corner from the centre.
    const auto outerRadius = 0.75f * (float) juce::jmax (getWidth(), getHeight());

    for (const auto& ring : simulation.getRings())
    {
        // Rings with a negative age are skipped and draw nothing.
        if (ring.age < 0.0f)
            continue;

        const auto a = ring.age / EnergySimulation::ringLifetime;
        const auto q = ring.energy;
        // Ease-out growth: 1 - (1 - a)² moves fast at first and slows down, so halfway through its
        // life (a = 0.5) a ring has covered 75% of the distance.
        const auto rho = radius + (outerRadius - radius) * (1.0f - (1.0f - a) * (1.0f - a));
        // Opacity fades linearly to zero over the ring's life; a full-energy ring (q = 1) starts
        // at 0.9 and a zero-energy one at 0.25.
        const auto alpha = (0.65f * q + 0.25f) * (1.0f - a);
        const auto width = (1.0f - 0.6f * a) * (3.0f * q + 1.0f);
        // The colour moves towards c8 as the ring ages and with higher ring energy, clamped so
        // that it never passes c8.
        const auto colour = theme->c7.interpolatedWith (theme->c8, juce::jlimit (0.0f, 1.0f, 0.3f * a + q));

        juce::Path shape;

        // styleA values 1, 2 and 3 give four-, three- and six-sided polygons turned by the ring's
        // angle; any other value draws a circle.
        switch (theme->styleA)
        {
            case 1:  shape.addPolygon (centre, 4, rho, ring.angle); break;
            case 2:  shape.addPolygon (centre, 3, rho, ring.angle); break;
            case 3:  shape.addPolygon (centre, 6, rho, ring.angle); break;
            default: shape.addEllipse (centre.x - rho, centre.y - rho, 2.0f * rho, 2.0f * rho); break;
        }

        // A faint stroke three times as wide goes down first as a glow, then the sharp line at
        // full alpha is drawn over it.
        g.setColour (colour.withAlpha (0.3f * alpha));
        g.strokePath (shape, juce::PathStrokeType (3.0f * width));
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (shape, juce::PathStrokeType (width));
    }
}

void EnergyVisual::paintParticles (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto e = simulation.getEnergy();

    // Particle positions are fractions of the component size, so 0.5 lands in the middle whatever
    // the size.
    for (const auto& p : simulation.getParticles())
    {
        if (p.age < 0.0f)
            continue;

        const auto px = w * p.x;
        const auto py = h * p.y;
        // Fades in over the first sixth of a second, because min(6 * age, 1) reaches 1 at age 1/6,
        // and fades out linearly to zero at the end of its life, peaking at 0.9; at age 0.05 the
        // fade-in factor is 0.3.
        const auto alpha = (1.0f - p.age / p.life) * juce::jmin (6.0f * p.age, 1.0f) * 0.9f;

        g.setColour (theme->c7.interpolatedWith (theme->c8, juce::jlimit (0.0f, 1.0f, p.shade))
                         .interpolatedWith (juce::Colours::white, 0.25f)
                         .withAlpha (alpha));

        // styleB 0 draws dots, 1 streaks, 2 diamonds and 3 concave four-pointed stars; any other
        // value draws no particles.
        switch (theme->styleB)
        {
            case 0:
                g.fillEllipse (px - p.size, py - p.size, 2.0f * p.size, 2.0f * p.size);
                break;

            case 1:
                // The streak trails downwards, lengthening with energy from 3 to 13 particle
                // sizes, and leans against the horizontal velocity; its thickness never drops
                // below 1 px.
                g.drawLine (px, py, px - 20.0f * p.vx, py + (10.0f * e + 3.0f) * p.size,
                            juce::jmax (0.8f * p.size, 1.0f));
                break;

            case 2:
            {
                const auto d = 1.6f * p.size;
                juce::Path diamond;
                diamond.startNewSubPath (px, py - d);
                diamond.lineTo (px + d, py);
                diamond.lineTo (px, py + d);
                diamond.lineTo (px - d, py);
                diamond.closeSubPath();
                g.fillPath (diamond);
                break;
            }

            case 3:
            {
                const auto s = 2.2f * p.size;
                juce::Path star;
                star.startNewSubPath (px, py - s);
                // Each curve uses the particle's centre as its control point, which pulls the
                // sides inwards into a concave star.
                star.quadraticTo (px, py, px + s, py);
                star.quadraticTo (px, py, px, py + s);
                star.quadraticTo (px, py, px - s, py);
                star.quadraticTo (px, py, px, py - s);
                star.closeSubPath();
                g.fillPath (star);
                break;
            }

            default:
                break;
        }
    }
}

void EnergyVisual::paintOrb (juce::Graphics& g, juce::Point<float> centre, float radius) const
{
    const auto e = simulation.getEnergy();
    const auto t = simulation.getTime();
    const auto glow = theme->c10.interpolatedWith (theme->c11, e);

    // The halo is 2.2 times the orb radius at rest and 3.4 times at full energy, fading from the
    // glow colour to transparent at its rim.
    const auto haloRadius = (1.2f * e + 2.2f) * radius;
    g.setGradientFill (juce::ColourGradient (glow.withAlpha (0.4f * e + 0.18f), centre,
                                             glow.withAlpha (0.0f), centre.translated (haloRadius, 0.0f),
                                             true));
    g.fillEllipse (juce::Rectangle<float> (2.0f * haloRadius, 2.0f * haloRadius).withCentre (centre));

    // The core is whitish at its centre (35% of the way to the glow colour at rest, 10% at full
    // energy) and shades to the pure glow colour at the orb's edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.interpolatedWith (glow, 0.35f - 0.25f * e), centre,
                                             glow, centre.translated (radius, 0.0f),
                                             true));
    g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));

    g.setColour (theme->c7.interpolatedWith (theme->c8, juce::jlimit (0.0f, 1.0f, e)).withAlpha (0.6f * e + 0.35f));
    // Three arcs at 1.35 times the orb radius spin at 0.6 rad/s at rest and 5.6 rad/s at full
    // energy, each lengthening from 0.7 to 1.6 rad.
    const auto baseAngle = (5.0f * e + 0.6f) * t;
    const auto arcLength = 0.7f + 0.9f * e;
    const juce::PathStrokeType arcStroke (2.0f * e + 1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    for (int k = 0; k < 3; ++k)
    {
        const auto from = baseAngle + (float) k * juce::MathConstants<float>::twoPi / 3.0f;
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, 1.35f * radius, 1.35f * radius, 0.0f, from, from + arcLength, true);
        g.strokePath (arc, arcStroke);
    }

    // Above energy 0.9 the whole panel flickers white at 18 rad/s; the peak alpha rises linearly
    // from 0 at 0.9 to 0.12 at 1.0, so e = 0.95 peaks at 0.06.
    if (e > 0.9f)
    {
        g.setColour (juce::Colours::white.withAlpha ((0.5f * std::sin (18.0f * t) + 0.5f) * ((e - 0.9f) / 0.1f) * 0.12f));
        g.fillRect (getLocalBounds());
    }
}

} // namespace morv
