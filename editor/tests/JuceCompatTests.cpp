/*
 * Checks how juce::Font objects built from juce::FontOptions behave and what morv::getStringWidth
 * returns. A missing or empty name must fall back to the default sans-serif face with the
 * requested height and style. Underline, italic, horizontal scale, kerning and point height must
 * carry over into the Font. Text is also rendered, so the tests confirm real glyph ink and not
 * only metrics.
 */
#include "editor/JuceCompat.h"
#include "editor/tests/support/ComponentImages.h"

#include <gtest/gtest.h>

namespace
{

int inkPixels (const juce::Font& font, const juce::String& text)
{
    // White text on a 200 × 40 image.
    const auto image = testgui::render (200, 40, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, juce::Rectangle<float> (0, 0, 200, 40), juce::Justification::centredLeft, false);
    });

    // Subtracts the pixels that exactly match a default juce::Colour, so every pixel the text
    // touched, anti-aliased edges included, counts as ink.
    return image.getWidth() * image.getHeight() - testgui::countPixelsNear (image, image.getBounds(), {}, 0);
}

TEST (JuceCompat, FontOptionsWithoutANameUseTheDefaultSansSerifFace)
{
    struct Case { const char* what; juce::Font font; float height; bool bold; };

    // "defaults" expects 14, the height a FontOptions carries when none is given; "name, style and
    // height" passes an empty name with the style string "Regular".
    const Case cases[] {
        { "height only", juce::Font (juce::FontOptions (13.0f)), 13.0f, false },
        { "height and style", juce::Font (juce::FontOptions (24.0f, juce::Font::bold)), 24.0f, true },
        { "empty name", juce::Font (juce::FontOptions (juce::String(), 12.0f, juce::Font::bold)), 12.0f, true },
        { "name, style and height", juce::Font (juce::FontOptions ({}, "Regular", 10.0f)), 10.0f, false },
        { "defaults", juce::Font (juce::FontOptions()), 14.0f, false },
        { "with height", juce::Font (juce::FontOptions().withHeight (11.0f).withStyle ("Bold")), 11.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        EXPECT_EQ (c.font.isBold(), c.bold);
        EXPECT_GT (morv::getStringWidth (c.font, "QUORVEL"), 0.0f);
        EXPECT_GT (inkPixels (c.font, "QUORVEL"), 30);   // a real face with glyphs, not an empty one
    }
}

TEST (JuceCompat, FontOptionsCarryTheirOtherSettingsIntoTheFont)
{
    const juce::Font underlined { juce::FontOptions (12.0f, juce::Font::bold | juce::Font::underlined) };
    EXPECT_TRUE (underlined.isUnderlined());
    EXPECT_TRUE (underlined.isBold());

    const juce::Font italic { juce::FontOptions (12.0f, juce::Font::italic) };
    EXPECT_TRUE (italic.isItalic());

    const juce::Font squeezed { juce::FontOptions (12.0f).withHorizontalScale (0.5f).withKerningFactor (0.1f) };
    EXPECT_FLOAT_EQ (squeezed.getHorizontalScale(), 0.5f);
    EXPECT_FLOAT_EQ (squeezed.getExtraKerningFactor(), 0.1f);

    const juce::Font points { juce::FontOptions().withPointHeight (12.0f) };
    EXPECT_NEAR (points.getHeightInPoints(), 12.0f, 0.01f);

    const juce::Font named { juce::FontOptions ("DejaVu Sans Mono", 12.0f, juce::Font::plain) };
    EXPECT_EQ (named.getTypefaceName(), "DejaVu Sans Mono");
}

TEST (JuceCompat, StringWidthIsTheOneLineBoundingBox)
{
    const juce::Font font (juce::FontOptions (24.0f, juce::Font::bold));

    // An empty string must measure exactly zero, not some minimum width.
    EXPECT_FLOAT_EQ (morv::getStringWidth (font, ""), 0.0f);

    const auto quo = morv::getStringWidth (font, "QUO");
    const auto quorvel = morv::getStringWidth (font, "QUORVEL");
    EXPECT_GT (quo, 0.0f);
    EXPECT_GT (quorvel, quo);
    EXPECT_GT (morv::getStringWidth (font, "QUO  "), quo);   // trailing spaces count
    // The same text at twice the height must measure wider.
    EXPECT_GT (quo, morv::getStringWidth (juce::Font (juce::FontOptions (12.0f, juce::Font::bold)), "QUO"));

    // The ink of the measured text ends inside the measured width.
    const auto image = testgui::render (300, 40, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText ("QUO", 0, 30);
    });

    // Keeps the last column with any non-zero alpha, which is the rightmost inked column.
    int lastInk = -1;
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 40; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                lastInk = x;

    // Drawn from x 0, so columns equal offsets from the text's start: the ink must reach past 80%
    // of the measured width yet end within its rounded-up value.
    EXPECT_GT (lastInk, (int) (quo * 0.8f));
    EXPECT_LE (lastInk, (int) std::ceil (quo));
}

} // namespace
