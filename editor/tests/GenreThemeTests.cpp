/*
 * Tests the genre theme table and its lookups. `findTheme` matches names without regard to case,
 * but spaces and punctuation must match exactly; any other name returns the first record, Classic.
 * `getThemes` hands out one table, so the references returned stay the same record. The table's
 * order must equal `getGenreNames`. The `GenreTheme` constructor sets the four colour slots c9,
 * c12, c13 and c14 itself and places the eleven colours it takes into the other slots in order.
 */
#include "editor/GenreTheme.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

namespace
{

// Only case is ignored. For example, "Drum&Bass" without its spaces and " Techno" with a leading
// space both fall back to Classic.
TEST (GenreTheme, LookupIgnoresCaseAndFallsBackToClassic)
{
    struct Case { const char* genre; const char* expected; };

    const Case cases[] {
        { "Techno", "Techno" },
        { "techno", "Techno" },
        { "TECHNO", "Techno" },
        { "drum & bass", "Drum & Bass" },
        { "FUTURE BASS", "Future Bass" },
        { "Classic", "Classic" },
        { "", "Classic" },
        { "Drum&Bass", "Classic" },
        { " Techno", "Classic" },   // names are never trimmed
        { "Polka", "Classic" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.genre);
        EXPECT_EQ (findTheme (c.genre).name, juce::String (c.expected));
    }
}

// Comparing addresses rather than values shows that every lookup returns a reference into the same
// table.
TEST (GenreTheme, LookupsReturnTheSameRecordEveryTime)
{
    const auto& themes = getThemes();

    EXPECT_EQ (&getThemes(), &themes);
    EXPECT_EQ (&findTheme ("techno"), &findTheme ("Techno"));
    // Techno is the third record, at index 2.
    EXPECT_EQ (&findTheme ("Techno"), &themes[2]);
    // An unknown name returns the table's first element itself, not a copy.
    EXPECT_EQ (&findTheme ("no such genre"), &themes.front());
    EXPECT_EQ (&findTheme (""), &findTheme ("Classic"));
}

TEST (GenreTheme, TableHoldsTheSevenGenresInOrder)
{
    struct Case { const char* name; const char* tagline; int styleA, styleB; };

    const Case cases[] {
        { "Classic", "from nothing to too much.", 0, 0 },
        { "House", "four on the floor, hands in the air.", 0, 0 },
        { "Techno", "warehouse pressure. no mercy.", 1, 2 },
        { "Trance", "hands up. eyes closed. here it comes.", 0, 1 },
        { "Dubstep", "brace for the wub.", 2, 2 },
        { "Drum & Bass", "174 and climbing.", 3, 1 },
        { "Future Bass", "big chords, bigger feelings.", 0, 3 },
    };

    const auto& themes = getThemes();
    // The `ASSERT` stops the test before the loop could index past the end of `cases` if the table
    // grew.
    ASSERT_EQ (themes.size(), std::size (cases));

    for (size_t i = 0; i < themes.size(); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        EXPECT_EQ (themes[i].name, juce::String (cases[i].name));
        EXPECT_EQ (themes[i].tagline, juce::String (cases[i].tagline));
        EXPECT_EQ (themes[i].styleA, cases[i].styleA);
        EXPECT_EQ (themes[i].styleB, cases[i].styleB);
    }
}

TEST (GenreTheme, ThemeNamesAreTheGenreListInItsOrder)
{
    // Nothing ties the two lists together but equal names, so a genre added or renamed in the
    // preset store must show up here.
    const auto& genres = getGenreNames();
    const auto& themes = getThemes();
    // Checked first so that index `i` is valid in both lists inside the loop.
    ASSERT_EQ ((size_t) genres.size(), themes.size());

    for (int i = 0; i < genres.size(); ++i)
    {
        EXPECT_EQ (themes[(size_t) i].name, genres[i]);
        // Looking up each genre name must land on the record at the same position.
        EXPECT_EQ (&findTheme (genres[i]), &themes[(size_t) i]);
    }
}

TEST (GenreTheme, EveryThemeSharesTheFourFixedSlots)
{
    auto check = [] (const GenreTheme& t)
    {
        SCOPED_TRACE (t.name);
        EXPECT_EQ (t.c9.getARGB(), 0xff24152eu);
        EXPECT_EQ (t.c12.getARGB(), 0xff5be0b3u);
        EXPECT_EQ (t.c13.getARGB(), 0xffffd84du);
        EXPECT_EQ (t.c14.getARGB(), 0xffff4d6du);
    };

    for (const auto& theme : getThemes())
        check (theme);

    // Whatever the other colours, the constructor does not take the fixed ones from them.
    const juce::Colour white (0xffffffff);
    // Every colour argument is white, yet the four fixed slots still hold their own values, so
    // they are not copied from the arguments. The constructor takes eleven colours: c0 to c8, c10
    // and c11.
    check (GenreTheme ("Test", "", white, white, white, white, white, white, white, white, white, white, white, 0, 0));
}

TEST (GenreTheme, ColoursLandInTheirOwnSlots)
{
    // Two whole rows pin the constructor's argument order; the rest of the table shares it.
    const auto& classic = findTheme ("Classic");
    // Values are listed in slot order c0 to c11, including the fixed c9, so a swapped constructor
    // argument shows up as a wrong slot.
    const juce::uint32 classicSlots[] { 0xff221a3d, 0xff120d22, 0xff2d2350, 0xff3d3168, 0xff1a1430, 0xfff4eefe,
                                        0xff9d92c2, 0xffff5fa2, 0xffffb547, 0xff24152e, 0xffffd84d, 0xffff8a3d };
    const juce::Colour classicActual[] { classic.c0, classic.c1, classic.c2, classic.c3, classic.c4, classic.c5,
                                         classic.c6, classic.c7, classic.c8, classic.c9, classic.c10, classic.c11 };

    const auto& dnb = findTheme ("Drum & Bass");
    const juce::uint32 dnbSlots[] { 0xff0f1d1d, 0xff060d0d, 0xff183030, 0xff234646, 0xff0a1717, 0xffe8fffc,
                                    0xff84b3ad, 0xff00e0c6, 0xffffd400, 0xff24152e, 0xff7ff5e6, 0xffffd84d };
    const juce::Colour dnbActual[] { dnb.c0, dnb.c1, dnb.c2, dnb.c3, dnb.c4, dnb.c5,
                                     dnb.c6, dnb.c7, dnb.c8, dnb.c9, dnb.c10, dnb.c11 };

    // The slot number goes into the trace so a failure names the slot.
    for (int slot = 0; slot < 12; ++slot)
    {
        SCOPED_TRACE ("c" + juce::String (slot));
        EXPECT_EQ (classicActual[slot].getARGB(), classicSlots[slot]);
        EXPECT_EQ (dnbActual[slot].getARGB(), dnbSlots[slot]);
    }

    // Equal by value, not derived from one another.
    EXPECT_EQ (classic.c10, classic.c13);
    // The check is equality of values only. Which slot happens to equal c13 differs between the
    // two themes.
    EXPECT_EQ (dnb.c11, dnb.c13);

    // All slots that come from the constructor's arguments must be fully opaque. The fixed c9 is
    // left out of this loop.
    for (const auto& t : getThemes())
        for (auto c : { t.c0, t.c1, t.c2, t.c3, t.c4, t.c5, t.c6, t.c7, t.c8, t.c10, t.c11 })
            EXPECT_TRUE (c.isOpaque()) << t.name;
}

} // namespace
