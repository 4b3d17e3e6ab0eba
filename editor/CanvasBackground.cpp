/*
 * Paints the editor canvas beneath its controls in layers, back to front: a vertical gradient, a
 * dot grid, an optional glow, a translucent left panel, then the title and footer texts.
 * getCanvasGlow works out the glow's centre, radius and colour without a Graphics, and
 * paintCanvasBackground draws it only when one is returned. Every position is a fixed design
 * coordinate except the grid, which follows width and height, and the glow, which follows the area
 * it is given.
 */
#include "editor/CanvasBackground.h"

#include "editor/JuceCompat.h"

namespace morv
{

namespace
{
    juce::Font makeFont (float height, bool bold)
    {
        return juce::Font (juce::FontOptions (juce::String(), height, bold ? juce::Font::bold : juce::Font::plain));
    }

    void paintDotGrid (juce::Graphics& g, int width, int height)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x09));

        // Two-pixel dots sit every 18 pixels, starting 12 in; a width of 600 gives columns at x =
        // 12, 30, …, 588, 33 in all.
        for (int y = 12; y < height; y += 18)
            for (int x = 12; x < width; x += 18)
                g.fillEllipse ((float) x - 1.0f, (float) y - 1.0f, 2.0f, 2.0f);
    }

    void paintGlow (juce::Graphics& g, const CanvasGlow& glow)
    {
        const auto c = glow.centre;
        const auto r = glow.radius;

        // The second point sits at c.x + r, so it sets the gradient's radius. The outer colour is
        // the same hue at zero alpha, so the edge fades out rather than shifting colour.
        g.setGradientFill (juce::ColourGradient (glow.colour, c.x, c.y,
                                                 glow.colour.withAlpha ((juce::uint8) 0), c.x + r, c.y, true));
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }

    void paintTitle (juce::Graphics& g, const GenreTheme& theme)
    {
        const auto titleFont = makeFont (24.0f, true);
        // Both halves are measured so that "RVEL" starts just after "QUO" and its gradient spans
        // exactly its own width.
        const auto a = getStringWidth (titleFont, "QUO");
        const auto b = getStringWidth (titleFont, "RVEL");

        g.setFont (titleFont);
        g.setColour (theme.c5);
        g.drawText ("QUO", juce::Rectangle<float> (20.0f, 12.0f, a + 4.0f, 30.0f), juce::Justification::centredLeft, false);

        const auto x2 = 20.0f + a + 1.0f;
        // The gradient runs horizontally from c7 at the left edge of "RVEL" to c8 at its right
        // edge.
        g.setGradientFill (juce::ColourGradient (theme.c7, x2, 0.0f, theme.c8, x2 + b, 0.0f, false));
        g.drawText ("RVEL", juce::Rectangle<float> (x2, 12.0f, b + 4.0f, 30.0f), juce::Justification::centredLeft, false);

        g.setFont (makeFont (10.0f, true));
        g.setColour (theme.c6);
        g.drawText ("by DRAVOK", juce::Rectangle<float> (x2 + b + 10.0f, 21.0f, 90.0f, 16.0f),
                    juce::Justification::centredLeft, false);
    }

    void paintFooter (juce::Graphics& g, const GenreTheme& theme)
    {
        g.setFont (makeFont (11.0f, false));
        g.setColour (theme.c6);
        g.drawText (theme.tagline, juce::Rectangle<float> (150.0f, 312.0f, 300.0f, 16.0f), juce::Justification::centred, false);

        g.setFont (makeFont (10.0f, false));
        g.setColour (theme.c6.withAlpha ((juce::uint8) 0xb2));
        g.drawText ("ctrl/cmd-drag: fine  |  double-click: reset", juce::Rectangle<float> (150.0f, 330.0f, 300.0f, 16.0f),
                    juce::Justification::centred, false);
        g.drawText ("v1.2.0", juce::Rectangle<float> (540.0f, 262.0f, 48.0f, 14.0f), juce::Justification::centred, false);
    }
}

std::optional<CanvasGlow> getCanvasGlow (const GenreTheme& theme, float level, juce::Rectangle<float> area)
{
    // The test is written negated so that a NaN width or height also returns no glow.
    if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return std::nullopt;

    const auto clamped = juce::jlimit (0.0f, 1.0f, level);

    CanvasGlow glow;
    glow.centre = area.getCentre();
    // The unclamped level is used here, so the radius is 0.55 × width at level 0, 0.7 × width at
    // level 1 and 1.0 × width at level 2. Alpha follows the same pattern but is limited: 0.08 at
    // level 0, 0.40 at level 1, 0.72 at level 2.
    glow.radius = (0.55f + 0.15f * level) * area.getWidth();
    // Limited here rather than left to withAlpha, which asserts on fractions outside 0..1.
    glow.colour = theme.c7.interpolatedWith (theme.c8, clamped)
                          .withAlpha (juce::jlimit (0.0f, 1.0f, 0.08f + 0.32f * level));
    return glow;
}

void paintCanvasBackground (juce::Graphics& g, int width, int height, const GenreTheme& theme,
                            float glowLevel, juce::Rectangle<float> glowArea)
{
    // The gradient runs top to bottom, from c0 at y = 0 to c1 at the bottom edge.
    g.setGradientFill (juce::ColourGradient (theme.c0, 0.0f, 0.0f, theme.c1, 0.0f, (float) height, false));
    g.fillAll();

    paintDotGrid (g, width, height);

    if (const auto glow = getCanvasGlow (theme, glowLevel, glowArea))
        paintGlow (g, *glow);

    g.setColour (theme.c2.withAlpha ((juce::uint8) 0x73));
    g.fillRoundedRectangle (14.0f, 54.0f, 180.0f, 244.0f, 18.0f);

    // The title and footer are painted after the panel and the glow, so their text stays on top.
    paintTitle (g, theme);
    paintFooter (g, theme);
}

} // namespace morv
