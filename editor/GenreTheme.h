#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The colour theme of one genre: a read-only record that the look-and-feel, the canvas and
    every editor control point at and read whenever they paint.

    Colour slots:
     c0  background, top           c1  background, bottom        c2  panel
     c3  outline                   c4  recessed field            c5  text
     c6  secondary text            c7  first accent              c8  second accent
     c9  text on accent            c10 energy orb, calm          c11 energy orb, full
     c12 meter, bottom             c13 meter, middle             c14 meter, top

    c9 and c12 to c14 are the same in every theme, so the constructor fills them itself.
    styleA picks the energy display's ring shape, styleB its particle shape (0 to 3 each).
*/
struct GenreTheme
{
    GenreTheme (const juce::String& themeName, const juce::String& themeTagline,
                juce::Colour background0, juce::Colour background1, juce::Colour panel,
                juce::Colour outline, juce::Colour field, juce::Colour text, juce::Colour textDim,
                juce::Colour accentA, juce::Colour accentB, juce::Colour orbCalm, juce::Colour orbFull,
                int ringStyle, int particleStyle);

    juce::String name;
    juce::String tagline;
    juce::Colour c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14;
    int styleA = 0;
    int styleB = 0;
};

/** The seven themes in genre order ("Classic" first). Built once on the first call, safe against
    concurrent first calls; the entries never move or change afterwards, so pointers into the list
    stay valid until the process ends. */
const std::vector<GenreTheme>& getThemes();

/** The first theme whose name equals genre ignoring case; "Classic" when none does. */
const GenreTheme& findTheme (const juce::String& genre);
