/*
 * Tests paintCanvasBackground and getCanvasGlow by painting a 600 × 360 canvas into images and
 * sampling pixels. paintCanvas takes a theme, a glow level and a glow area. With the default empty
 * area no glow is drawn, which gives the reference images. The tests cover the vertical gradient
 * and the dot grid. They also check the glow's centre, radius, colour and reach, the translucent
 * left panel over the glow, the two-colour title split and the theme's tagline.
 */
#include "editor/CanvasBackground.h"
#include "editor/JuceCompat.h"
#include "editor/tests/support/PixelAssertions.h"

#include <gtest/gtest.h>

namespace
{

using testgui::pixelNear;

// The knob's bounds in design space; the glow is centred on its centre, (300, 149).
const juce::Rectangle<float> knobArea { 195.0f, 44.0f, 210.0f, 210.0f };

juce::Image paintCanvas (const GenreTheme& theme, float level = 0.0f, juce::Rectangle<float> area = {})
{
    return testgui::render (600, 360, [&] (juce::Graphics& g) { morv::paintCanvasBackground (g, 600, 360, theme, level, area); });
}

TEST (CanvasBackground, GradientRunsFromTopToBottomColour)
{
    for (const auto* name : { "Classic", "Techno", "Future Bass" })
    {
        const auto& theme = findTheme (name);
        SCOPED_TRACE (theme.name);
        const auto image = paintCanvas (theme, 0.0f, knobArea);

        // Right of the knob's glow and clear of the dot grid's columns.
        EXPECT_TRUE (pixelNear (image, 596, 0, theme.c0, 1));
        EXPECT_TRUE (pixelNear (image, 596, 359, theme.c1, 1));
        // Halfway down the canvas the colour should be the even mix of c0 and c1, with a tolerance
        // of 2 for rounding.
        EXPECT_TRUE (pixelNear (image, 596, 180, theme.c0.interpolatedWith (theme.c1, 0.5f), 2));
    }
}

TEST (CanvasBackground, DotGridIsTheSameFaintWhiteInEveryTheme)
{
    for (const auto* name : { "Classic", "Dubstep" })
    {
        const auto& theme = findTheme (name);
        SCOPED_TRACE (theme.name);
        const auto image = paintCanvas (theme);

        // First and last dot of the grid (x 12..588, y 12..354) and one in between, each against
        // the gap 9 px to its right.
        for (auto [x, y] : { std::pair { 12, 12 }, std::pair { 588, 354 }, std::pair { 498, 300 } })
        {
            SCOPED_TRACE (juce::String (x) + ", " + juce::String (y));
            // Each dot is compared with the pixel 9 px to its right, which lies in a gap of the
            // grid.
            const auto under = testgui::pixel (image, x + 9, y);
            const auto dot = testgui::pixel (image, x, y);
            EXPECT_GT (dot.getBrightness(), under.getBrightness());
            // The dot must be brighter than the gap, yet no more than 9 per channel above it,
            // which keeps it faint.
            EXPECT_LE (testgui::channelDistance (dot, under), 9);
        }

        EXPECT_TRUE (pixelNear (image, 597, 357, testgui::pixel (image, 594, 357), 1));   // no dot past x 588
    }
}

TEST (CanvasBackground, GlowGrowsAndBrightensWithTheLevel)
{
    const auto& theme = findTheme ("Classic");

    struct Case { float level; float radius; int alpha; juce::Colour colour; };
    // The expected values fit a radius of 210 × (0.55 + 0.15 × level) and an alpha of 255 × (0.08
    // + 0.32 × level). Level 0 gives 115.5 and 20; level 1 gives 147 and 102.
    for (auto c : { Case { 0.0f, 115.5f, 20, theme.c7 }, Case { 1.0f, 147.0f, 102, theme.c8 } })
    {
        SCOPED_TRACE (c.level);

        const auto glow = morv::getCanvasGlow (theme, c.level, knobArea);
        ASSERT_TRUE (glow.has_value());
        // This is the centre of knobArea: 195 + 105 and 44 + 105.
        EXPECT_EQ (glow->centre, juce::Point<float> (300.0f, 149.0f));
        EXPECT_FLOAT_EQ (glow->radius, c.radius);
        EXPECT_EQ (glow->colour, c.colour.withAlpha ((juce::uint8) c.alpha));

        // Measured: the centre pixel carries the glow colour at its alpha, and the glow fades out
        // by its radius, to the right and downwards (clear of the panel and the texts).
        const auto without = paintCanvas (theme);
        const auto with = paintCanvas (theme, c.level, knobArea);
        const auto background = testgui::pixel (without, 300, 149);
        EXPECT_TRUE (pixelNear (with, 300, 149, testgui::composite (background, c.colour.withAlpha ((juce::uint8) c.alpha)), 2));

        // Walks up to 199 px outward from the centre and keeps the last distance at which the
        // glowing image differs from the plain one.
        auto lastDifferent = [&] (int dx, int dy)
        {
            int reach = 0;
            for (int d = 1; d < 200; ++d)
                if (testgui::pixel (with, 300 + d * dx, 149 + d * dy) != testgui::pixel (without, 300 + d * dx, 149 + d * dy))
                    reach = d;
            return reach;
        };

        for (auto reach : { lastDifferent (1, 0), lastDifferent (0, 1) })
        {
            EXPECT_LE (reach, (int) c.radius + 1);
            // The glow may fade out up to 10 px before its radius, but it must not reach more than
            // 1 px past it.
            EXPECT_GE (reach, (int) c.radius - 10);
        }
    }
}

TEST (CanvasBackground, GlowColourStopsAtTheAccentsButItsSizeFollowsTheLevel)
{
    const auto& theme = findTheme ("Trance");

    // Below zero the colour clamps to c7 with alpha 0, while the radius keeps following the level:
    // −0.5 gives 210 × 0.475 = 99.75.
    const auto below = morv::getCanvasGlow (theme, -0.5f, knobArea);
    ASSERT_TRUE (below.has_value());
    EXPECT_EQ (below->colour.withAlpha ((juce::uint8) 255), theme.c7);
    EXPECT_EQ (below->colour.getAlpha(), 0);
    EXPECT_FLOAT_EQ (below->radius, 0.475f * 210.0f);

    // Above one the colour clamps to c8 at full opacity, and at level 3 the radius reaches the
    // whole 210 px of the area.
    const auto above = morv::getCanvasGlow (theme, 3.0f, knobArea);
    ASSERT_TRUE (above.has_value());
    EXPECT_EQ (above->colour, theme.c8);
    EXPECT_FLOAT_EQ (above->radius, 1.0f * 210.0f);

    // At the midpoint level the colour is the even mix of c7 and c8.
    const auto half = morv::getCanvasGlow (theme, 0.5f, knobArea);
    EXPECT_EQ (half->colour, theme.c7.interpolatedWith (theme.c8, 0.5f).withAlpha ((juce::uint8) 61));   // 0.24 x 255
}

TEST (CanvasBackground, EmptyGlowAreaDrawsNoGlow)
{
    const auto& theme = findTheme ("House");
    const auto reference = paintCanvas (theme);

    // An empty area, and areas of zero width or zero height, all count as no area.
    for (auto area : { juce::Rectangle<float>(), juce::Rectangle<float> (195, 44, 0, 210), juce::Rectangle<float> (195, 44, 210, 0) })
    {
        SCOPED_TRACE (area.toString());
        EXPECT_FALSE (morv::getCanvasGlow (theme, 1.0f, area).has_value());
        // With such an area, a level of 1 changes no pixel against the glowless reference.
        EXPECT_EQ (testgui::countDifferentPixels (paintCanvas (theme, 1.0f, area), reference, reference.getBounds()), 0);
    }
}

TEST (CanvasBackground, LeftPanelIsTranslucentAndPaintedOverTheGlow)
{
    const auto& theme = findTheme ("Classic");
    const auto image = paintCanvas (theme, 1.0f, knobArea);
    const auto without = paintCanvas (theme);
    const auto panel = theme.c2.withAlpha ((juce::uint8) 0x73);

    // The background's colour at a given row, as a straight mix from c0 at the top to c1 at y 360.
    const auto gradientAt = [&] (int y) { return theme.c0.interpolatedWith (theme.c1, (float) y / 360.0f); };

    EXPECT_TRUE (pixelNear (without, 100, 200, testgui::composite (gradientAt (200), panel), 2));
    EXPECT_TRUE (pixelNear (without, 16, 56, gradientAt (56), 2));                      // outside the rounded corner
    // The pixel at (190, 149) lies inside the panel and within the glow, so the glow must still
    // show through the panel.
    EXPECT_NE (testgui::pixel (image, 190, 149), testgui::pixel (without, 190, 149));   // the glow shows through
}

TEST (CanvasBackground, TitleSplitsAtTheMeasuredWidthOfItsFirstHalf)
{
    for (const auto* name : { "Classic", "Drum & Bass" })
    {
        const auto& theme = findTheme (name);
        SCOPED_TRACE (theme.name);
        const auto image = paintCanvas (theme);

        const juce::Font titleFont (juce::FontOptions (24.0f, juce::Font::bold));
        const auto a = morv::getStringWidth (titleFont, "QUO");
        const auto b = morv::getStringWidth (titleFont, "RVEL");
        // The title starts at x 21, so "RVEL" begins right after the rounded width of "QUO".
        const int split = juce::roundToInt (21.0f + a);

        // Both widths must be real font measurements; with a zero or tiny width, the pixel windows
        // below would test nothing.
        ASSERT_GT (a, 30.0f);
        ASSERT_GT (b, 40.0f);

        // "QUO" in the text colour, nothing of it past the split; "RVEL" runs from the first
        // accent to the second and never shows the text colour.
        EXPECT_GT (testgui::countPixelsNear (image, { 20, 12, split - 20, 30 }, theme.c5, 10), 20);
        EXPECT_EQ (testgui::countPixelsNear (image, { split, 12, (int) b + 4, 30 }, theme.c5, 10), 0);
        EXPECT_GT (testgui::countPixelsNear (image, { split, 12, 12, 30 }, theme.c7, 30), 5);
        // The first 12 px of "RVEL" must hold c7 and its last 12 px c8, showing a gradient across
        // the word.
        EXPECT_GT (testgui::countPixelsNear (image, { split + (int) b - 12, 12, 12, 30 }, theme.c8, 30), 5);

        // The maker line starts 10 px after the title's end.
        const juce::Rectangle<int> maker { split + (int) b + 10, 21, 90, 16 };
        EXPECT_GT (testgui::countPixelsNear (image, maker, theme.c6, 30), 5);
        // The 8 px after the title's end stay free of the maker colour.
        EXPECT_EQ (testgui::countPixelsNear (image, { split + (int) b + 1, 21, 8, 16 }, theme.c6, 30), 0);
    }
}

TEST (CanvasBackground, TaglineFollowsTheTheme)
{
    const auto classic = paintCanvas (findTheme ("Classic"));
    const auto techno = paintCanvas (findTheme ("Techno"));
    const auto& technoTheme = findTheme ("Techno");
    // The tagline row is 300 px wide, centred on the 600 px canvas.
    const juce::Rectangle<int> taglineArea { 150, 312, 300, 16 };

    EXPECT_GT (testgui::countPixelsNear (techno, taglineArea, technoTheme.c6, 40), 10);

    // Same text colour role, different words: the ink sits in different places.
    auto inkColumns = [] (const juce::Image& image, juce::Colour ink)
    {
        // Keeps one bit per column of the tagline row, set when any pixel in that column is within
        // 40 of the ink colour.
        juce::BigInteger columns;
        for (int x = 150; x < 450; ++x)
            for (int y = 312; y < 328; ++y)
                if (testgui::channelDistance (image.getPixelAt (x, y), ink) <= 40)
                    columns.setBit (x - 150);
        return columns;
    };

    // Different sets of inked columns mean different text, even though both themes use their c6.
    EXPECT_NE (inkColumns (classic, findTheme ("Classic").c6), inkColumns (techno, technoTheme.c6));
}

} // namespace
