/*
 * Holds the fixed table of genre themes and the lookup into it. The constructor copies the
 * per-genre colours and styles and fills the slots every theme shares with fixed values. getThemes
 * builds a function-local static vector on its first call and returns it by reference thereafter.
 * findTheme scans that vector by name and falls back to the first entry.
 */
#include "editor/GenreTheme.h"

// The eleven colour arguments go to c0 to c8, c10 and c11 in order; c9 and c12 to c14 are the same
// constants for every theme.
GenreTheme::GenreTheme (const juce::String& themeName, const juce::String& themeTagline,
                        juce::Colour background0, juce::Colour background1, juce::Colour panel,
                        juce::Colour outline, juce::Colour field, juce::Colour text, juce::Colour textDim,
                        juce::Colour accentA, juce::Colour accentB, juce::Colour orbCalm, juce::Colour orbFull,
                        int ringStyle, int particleStyle)
    : name (themeName), tagline (themeTagline),
      c0 (background0), c1 (background1), c2 (panel), c3 (outline), c4 (field), c5 (text), c6 (textDim),
      c7 (accentA), c8 (accentB), c9 (0xff24152e),
      c10 (orbCalm), c11 (orbFull),
      c12 (0xff5be0b3), c13 (0xffffd84d), c14 (0xffff4d6d),
      styleA (ringStyle), styleB (particleStyle)
{
}

const std::vector<GenreTheme>& getThemes()
{
    using C = juce::Colour;

    // Each entry is a name, a tagline, eleven colours and then ring and particle style; Techno's 1
    // and 2, for example, give four-sided rings and diamond particles in the energy display.
    static const std::vector<GenreTheme> themes {
        { "Classic", "from nothing to too much.",
          C (0xff221a3d), C (0xff120d22), C (0xff2d2350), C (0xff3d3168), C (0xff1a1430), C (0xfff4eefe),
          C (0xff9d92c2), C (0xffff5fa2), C (0xffffb547), C (0xffffd84d), C (0xffff8a3d), 0, 0 },
        { "House", "four on the floor, hands in the air.",
          C (0xff2b1a12), C (0xff140b07), C (0xff3a2418), C (0xff553522), C (0xff1f120b), C (0xfffff1e6),
          C (0xffc7a48c), C (0xffffb000), C (0xffff5e3a), C (0xffffe08a), C (0xffff9a3c), 0, 0 },
        { "Techno", "warehouse pressure. no mercy.",
          C (0xff1a1a1d), C (0xff0b0b0c), C (0xff26262b), C (0xff3a3a42), C (0xff111113), C (0xfff0f0f0),
          C (0xff8e8e98), C (0xffd8d8de), C (0xffff2d2d), C (0xffcfd3da), C (0xffff4a4a), 1, 2 },
        { "Trance", "hands up. eyes closed. here it comes.",
          C (0xff10183a), C (0xff070b1c), C (0xff1c2856), C (0xff2a3a78), C (0xff0b1230), C (0xffeef4ff),
          C (0xff8fa3d9), C (0xff39d0ff), C (0xffb46bff), C (0xff9fe8ff), C (0xffd39bff), 0, 1 },
        { "Dubstep", "brace for the wub.",
          C (0xff141c10), C (0xff080c06), C (0xff22301a), C (0xff334827), C (0xff0d140a), C (0xfff0ffe6),
          C (0xff9cb58a), C (0xff9dff3a), C (0xffc13bff), C (0xffb6ff6a), C (0xffe05cff), 2, 2 },
        { "Drum & Bass", "174 and climbing.",
          C (0xff0f1d1d), C (0xff060d0d), C (0xff183030), C (0xff234646), C (0xff0a1717), C (0xffe8fffc),
          C (0xff84b3ad), C (0xff00e0c6), C (0xffffd400), C (0xff7ff5e6), C (0xffffd84d), 3, 1 },
        { "Future Bass", "big chords, bigger feelings.",
          C (0xff2a1838), C (0xff170c22), C (0xff3b2550), C (0xff53356e), C (0xff1f1230), C (0xfffff0fb),
          C (0xffc3a3d6), C (0xffff8ad8), C (0xff8ae0ff), C (0xffffc6ec), C (0xffff7bc8), 0, 3 },
    };

    // A reference to the static vector, which is never modified, so pointers to its entries held
    // by the controls stay valid.
    return themes;
}

const GenreTheme& findTheme (const juce::String& genre)
{
    const auto& themes = getThemes();

    for (const auto& theme : themes)
        if (theme.name.equalsIgnoreCase (genre))
            return theme;

    // Any name without a match gets the first theme, "Classic".
    return themes.front();
}
