/*
 * Tests the genre pill, the control that shows the current genre and offers a menu of genres. The
 * menu holds a section header followed by the seven genres, with ids 1 to 7 in table order; the
 * genre whose name matches the pill's theme is ticked. `firstPresetOfMenuChoice` turns a menu id
 * into the index of that genre's first factory preset, or -1. The callback from
 * `createMenuCallback` applies that index to the processor, and it must do nothing once the pill
 * has been destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/GenrePill.h"
#include "editor/tests/support/PixelAssertions.h"
#include "presets/FactoryPresets.h"
#include "processor/HalvexAudioProcessor.h"

namespace
{
using morv::GenrePill;

// One popup item copied into plain values, so the assertions can compare items without holding on
// to the menu.
struct MenuEntry
{
    juce::String text;
    int id;
    bool header, ticked;
};

// Walks the menu's items in order with `MenuItemIterator`. The header counts as an entry, so seven
// genres give eight entries.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.itemID, item.isSectionHeader, item.isTicked });
    }

    return entries;
}

TEST (GenrePill, MenuListsTheGenresAndTicksTheShownOne)
{
    HalvexAudioProcessor processor;
    GenrePill pill { processor };
    const juce::StringArray genres { "Classic", "House", "Techno", "Trance", "Dubstep", "Drum & Bass", "Future Bass" };

    for (const auto& shown : { "Classic", "Drum & Bass", "Future Bass" })
    {
        SCOPED_TRACE (shown);
        // The theme is set directly as a pointer into the shared theme table. The tick is expected
        // to follow this theme's name.
        pill.theme = &findTheme (shown);

        const auto entries = entriesOf (pill.createMenu());
        ASSERT_EQ (entries.size(), 8u);
        EXPECT_TRUE (entries[0].header);
        EXPECT_EQ (entries[0].text, "Genre (loads its first preset)");

        int ticks = 0;

        // Entry `i + 1` skips the header. Ids start at 1, which leaves id 0 to mean a dismissed
        // menu.
        for (int i = 0; i < 7; ++i)
        {
            const auto& entry = entries[(size_t) i + 1];
            EXPECT_FALSE (entry.header);
            EXPECT_EQ (entry.id, i + 1);
            EXPECT_EQ (entry.text, genres[i]);
            EXPECT_EQ (entry.ticked, genres[i] == shown);
            ticks += entry.ticked ? 1 : 0;
        }

        EXPECT_EQ (ticks, 1);
    }
}

TEST (GenrePill, MenuChoiceMapsToTheGenresFirstFactoryPreset)
{
    const auto presets = loadFactoryPresets();

    // Removing Dubstep leaves menu id 5 with no factory preset. The expected -1 shows the lookup
    // does not fall through to a neighbouring genre.
    auto withoutDubstep = presets;
    withoutDubstep.erase (std::remove_if (withoutDubstep.begin(), withoutDubstep.end(),
                                          [] (const Preset& p) { return p.genre == "Dubstep"; }),
                          withoutDubstep.end());

    struct Case
    {
        const char* name;
        const std::vector<Preset>& list;
        int menuId;
        int expected;
    };

    // Expected values are positions in the full factory list; for example, Techno (id 3) maps to
    // preset 11. Ids of 0, below 0 or past 7 all map to -1.
    const std::vector<Case> cases {
        { "Classic", presets, 1, 0 },
        { "Techno", presets, 3, 11 },
        { "Drum & Bass", presets, 6, 20 },
        { "Future Bass", presets, 7, 23 },
        { "dismissed menu", presets, 0, -1 },
        { "negative id", presets, -3, -1 },
        { "id past the genre list", presets, 8, -1 },
        { "a genre without factory presets", withoutDubstep, 5, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (morv::firstPresetOfMenuChoice (c.menuId, c.list), c.expected);
    }
}

// The pill lives in a `unique_ptr` so a test can destroy it while the processor it points at stays
// alive.
class GenrePillChoice : public ::testing::Test
{
protected:
    // The `ASSERT` inside this helper only returns from the helper. The calling test keeps running
    // even if the user preset did not load.
    void makeUserPresetActive()
    {
        UserPreset preset;
        preset.name = "Mine";
        preset.genre = "House";
        processor.loadUserPreset (preset);
        ASSERT_TRUE (processor.isUserPresetActive());
    }

    HalvexAudioProcessor processor;
    std::unique_ptr<GenrePill> pill = std::make_unique<GenrePill> (processor);
};

TEST_F (GenrePillChoice, DrawsThePillWithItsChevronWhateverTheNameLength)
{
    const auto& classic = findTheme ("Classic");
    // Copies Classic's colours under a long name to check that the text is cut before the chevron.
    // The constructor takes no c9 argument.
    const GenreTheme wide { "Progressive Melodic Breaks", classic.tagline, classic.c0, classic.c1, classic.c2,
                            classic.c3, classic.c4, classic.c5, classic.c6, classic.c7, classic.c8,
                            classic.c10, classic.c11, classic.styleA, classic.styleB };
    // At 138 by 26, row 13 is the vertical middle and columns 0 and 137 are the two ends of the
    // outline.
    pill->setSize (138, 26);

    for (const auto* theme : { &classic, &findTheme ("Drum & Bass"), &wide })
    {
        SCOPED_TRACE (theme->name);
        pill->theme = theme;
        const auto image = testgui::render (*pill);

        // Outline gradient from c7 at the left end to c8 at the right end; c2 fill above the text.
        EXPECT_TRUE (testgui::pixelNear (image, 0, 13, theme->c7, 12));
        EXPECT_TRUE (testgui::pixelNear (image, 137, 13, theme->c8, 12));
        EXPECT_TRUE (testgui::pixelNear (image, 60, 3, theme->c2, 1));

        // The chevron's inside, (121.5, 11.25)-(128.5, 11.25)-(125, 15.45), and the gap left of it:
        // a long name is cut before the chevron.
        EXPECT_TRUE (testgui::pixelNear (image, 124, 12, theme->c5, 8));
        // Column 120 lies just left of the chevron. It must show plain c2 fill even with the long
        // name.
        EXPECT_TRUE (testgui::pixelNear (image, 120, 9, theme->c2, 1));
    }
}

TEST_F (GenrePillChoice, ChoosingTechnoSelectsItsFirstPresetAndEndsAUserPreset)
{
    // Starting on a Techno preset shows that choosing Techno still moves to its first preset (11)
    // rather than staying put.
    processor.selectPreset (13); // "Acid Tension", already a Techno preset
    makeUserPresetActive();

    // Calls the menu callback directly with id 3, without showing the menu.
    pill->createMenuCallback() (3);

    EXPECT_EQ (processor.getCurrentPresetIndex(), 11);
    EXPECT_EQ (processor.getCurrentPresetName(), "Warehouse Siren");
    EXPECT_FALSE (processor.isUserPresetActive());
    // The theme follows through the editor, never through the pill itself.
    EXPECT_EQ (pill->theme->name, "Classic");
}

TEST_F (GenrePillChoice, DismissedOrUnknownChoicesChangeNothing)
{
    processor.selectPreset (4);
    makeUserPresetActive();
    const auto callback = pill->createMenuCallback();

    // None of these ids falls within 1 to 7. Both the preset index and the user preset stay as
    // they were.
    for (const auto id : { 0, -1, 8, 1000 })
    {
        SCOPED_TRACE (id);
        callback (id);
        EXPECT_EQ (processor.getCurrentPresetIndex(), 4);
        EXPECT_TRUE (processor.isUserPresetActive());
    }
}

TEST_F (GenrePillChoice, AChoiceArrivingAfterThePillIsGoneDoesNothing)
{
    processor.selectPreset (4);
    const auto callback = pill->createMenuCallback();

    // The callback was taken before the reset, so it must notice on its own that the pill has
    // gone.
    pill.reset();
    callback (3);

    EXPECT_EQ (processor.getCurrentPresetIndex(), 4);
}

} // namespace
