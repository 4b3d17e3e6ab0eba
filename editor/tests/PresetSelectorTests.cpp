/*
 * Drives morv::PresetSelector over a HalvexAudioProcessor. It checks which zone a point falls in,
 * how clicks on the arrow zones step through the factory presets of the current genre, when
 * refresh and hover trigger repaints, and what is painted for a user preset and for a hovered
 * arrow. The fixture gives the selector a 230 x 38 area, and clicks and moves are made at y 19,
 * its vertical middle. The helpers that change the preset refresh the selector afterwards, so the
 * shown name matches the processor before each action.
 */
#include "editor/PresetSelector.h"
#include "editor/tests/support/ComponentImages.h"
#include "editor/tests/support/MouseAndRepaint.h"
#include "presets/FactoryPresets.h"
#include "processor/HalvexAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using morv::PresetSelector;

class PresetSelectorTest : public ::testing::Test
{
protected:
    PresetSelectorTest()
    {
        selector->setBounds (0, 0, 230, 38);
    }

    ~PresetSelectorTest() override
    {
        selector.reset();
        // Leaves no user preset files behind for later tests.
        processor.userPresetFolder.deleteRecursively();
    }

    int indexOf (const juce::String& name) const
    {
        const auto index = indexOfPreset (processor.factoryPresets, name);
        // A misspelt name is reported here by name; the -1 is still returned.
        EXPECT_GE (index, 0) << name;
        return index;
    }

    void selectFactory (const juce::String& name)
    {
        processor.selectPreset (indexOf (name));
        selector->refresh();
    }

    void loadUser (const juce::String& name, const juce::String& genre)
    {
        UserPreset preset;
        preset.name = name;
        preset.genre = genre;
        preset.sound = makeDefaultSound();
        processor.loadUserPreset (preset);
        selector->refresh();
    }

    void clickAt (float x)
    {
        selector->mouseDown (testgui::mouseEventAt (*selector, { x, 19.0f }));
    }

    HalvexAudioProcessor processor;
    std::unique_ptr<PresetSelector> selector = std::make_unique<PresetSelector> (processor);
};

TEST_F (PresetSelectorTest, ZonesSplitAtTheControlHeight)
{
    struct Case { float x, y; int zone; };
    // The zones follow from the 38 px height. Zone 1 is the square at the left, x below 38. Zone 3
    // is the square at the right, x above 230 - 38 = 192. Zone 2 spans 38 to 192 inclusive. Zone 0
    // is anything outside the bounds, whose right and bottom edges at x 230 and y 38 already count
    // as outside.
    const Case cases[] = {
        { 0.0f, 19.0f, 1 }, { 37.9f, 19.0f, 1 }, { 38.0f, 19.0f, 2 }, { 192.0f, 19.0f, 2 },
        { 192.1f, 19.0f, 3 }, { 229.9f, 37.9f, 3 },
        { -0.1f, 19.0f, 0 }, { 230.0f, 19.0f, 0 }, { 100.0f, -0.1f, 0 }, { 100.0f, 38.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (selector->zoneAt ({ c.x, c.y }), c.zone);
    }
}

TEST_F (PresetSelectorTest, ArrowsStepWithinTheGenreAndWrapAround)
{
    struct Case { const char* start; std::vector<float> clicks; const char* expected; };
    // x 10 hits the previous arrow and x 220 the next one. Stepping wraps within the genre:
    // previous from Classic Lift lands on Subtle Tension, and next from there comes back to
    // Classic Lift. Three steps either way from Warehouse Siren return to it.
    const Case cases[] = {
        { "Classic Lift", { 10.0f }, "Subtle Tension" },
        { "Classic Lift", { 220.0f }, "Washed Out" },
        { "Subtle Tension", { 220.0f }, "Classic Lift" },
        { "Warehouse Siren", { 220.0f, 220.0f, 220.0f }, "Warehouse Siren" },
        { "Warehouse Siren", { 10.0f, 10.0f, 10.0f }, "Warehouse Siren" },
        { "Kawaii Lift", { 10.0f }, "Sparkle Build" },
        // The exact zone edges: 37.9 is still the previous arrow, 192.1 already the next one.
        { "Piano House Lift", { 37.9f }, "Deep Sunset Swell" },
        { "Piano House Lift", { 192.1f }, "Filter Disco Rise" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        selectFactory (c.start);

        for (auto x : c.clicks)
            clickAt (x);

        EXPECT_EQ (processor.getCurrentPresetName(), c.expected);
        EXPECT_EQ (selector->getShownName(), c.expected);
    }
}

TEST_F (PresetSelectorTest, ArrowsFromAUserPresetGoToTheEndsOfItsGenre)
{
    struct Case { float x; const char* expected; };

    // From a user preset in Techno, next lands on Warehouse Siren and previous on Acid Tension,
    // and either step leaves the user preset.
    for (const auto& c : { Case { 220.0f, "Warehouse Siren" }, Case { 10.0f, "Acid Tension" } })
    {
        SCOPED_TRACE (c.expected);
        // The "preset" parameter still points into another genre: it must not matter.
        selectFactory ("Peak Time Pressure");
        loadUser ("My Siren", "Techno");
        ASSERT_TRUE (selector->isShowingUserPreset());

        clickAt (c.x);

        EXPECT_FALSE (processor.isUserPresetActive());
        EXPECT_EQ (selector->getShownName(), c.expected);
        EXPECT_FALSE (selector->isShowingUserPreset());
    }
}

TEST_F (PresetSelectorTest, ArrowsDoNothingInAGenreWithoutFactoryPresets)
{
    selectFactory ("Liquid Rise");
    loadUser ("Oddity", "Polka");
    // Repaints are counted only from here, after loadUser's own refresh, so the zero below covers
    // just the two clicks. Polka has no factory presets.
    const auto repaints = testgui::countRepaints (*selector);

    for (auto x : { 10.0f, 220.0f })
        clickAt (x);

    EXPECT_TRUE (processor.isUserPresetActive());
    // The factory index stays where selectFactory put it while the user preset remains active.
    EXPECT_EQ (processor.getCurrentPresetIndex(), indexOf ("Liquid Rise"));
    EXPECT_EQ (selector->getShownName(), "Oddity");
    EXPECT_EQ (repaints->count, 0);
}

TEST_F (PresetSelectorTest, RefreshRepaintsOnlyWhenNameOrUserFlagChanged)
{
    // A refresh repaints only if the shown name or the user flag differs. A same-named switch
    // between a factory and a user preset counts, and so does a name that differs only in letter
    // case.
    const auto repaints = testgui::countRepaints (*selector);

    selector->refresh();
    EXPECT_EQ (repaints->count, 0) << "unchanged";

    processor.selectPreset (indexOf ("Washed Out"));
    selector->refresh();
    EXPECT_EQ (repaints->count, 1) << "new name";
    EXPECT_EQ (selector->getShownName(), "Washed Out");

    loadUser ("washed out", "Classic");
    EXPECT_EQ (repaints->count, 2) << "a change of letter case counts";

    loadUser ("Washed Out", "Classic");
    EXPECT_EQ (repaints->count, 3);
    EXPECT_TRUE (selector->isShowingUserPreset());

    selectFactory ("Washed Out");
    EXPECT_EQ (repaints->count, 4) << "same name, but no longer a user preset";
    EXPECT_FALSE (selector->isShowingUserPreset());
}

TEST_F (PresetSelectorTest, HoverRepaintsOnlyWhenTheZoneChanges)
{
    const auto repaints = testgui::countRepaints (*selector);
    // A repaint comes only when the hovered zone changes: entering zone 2, moving into zone 3,
    // then leaving to zone 0, three in all. Moves inside one zone add none.
    auto move = [this] (float x) { selector->mouseMove (testgui::mouseEventAt (*selector, { x, 19.0f })); };

    move (100.0f);
    EXPECT_EQ (selector->getHoverZone(), 2);
    EXPECT_EQ (repaints->count, 1);

    move (120.0f);
    move (150.0f);
    EXPECT_EQ (repaints->count, 1) << "within one zone";

    move (200.0f);
    EXPECT_EQ (selector->getHoverZone(), 3);
    EXPECT_EQ (repaints->count, 2);

    // Leaving at a point outside the bounds resets the hover zone to 0.
    selector->mouseExit (testgui::mouseEventAt (*selector, { 300.0f, 19.0f }));
    EXPECT_EQ (selector->getHoverZone(), 0);
    EXPECT_EQ (repaints->count, 3);
}

TEST_F (PresetSelectorTest, PaintsTheUserBadgeOnlyForAUserPreset)
{
    const auto& theme = findTheme ("Trance");
    selector->theme = &theme;
    // The badge strip runs along the top of the middle zone. Trance's c7 must not appear there for
    // a factory preset and must cover more than ten pixels for a user preset.
    const juce::Rectangle<int> badgeArea { 37, 3, 156, 12 };
    const auto accent = theme.c7;

    const auto factoryImage = testgui::render (*selector);
    EXPECT_EQ (testgui::countPixelsNear (factoryImage, badgeArea, accent, 40), 0);

    loadUser ("Mine", "Trance");
    const auto userImage = testgui::render (*selector);
    EXPECT_GT (testgui::countPixelsNear (userImage, badgeArea, accent, 40), 10);

    // The body and its outline: c2 inside, nothing outside the rounded ends.
    EXPECT_EQ (testgui::pixel (userImage, 60, 33), theme.c2);
    EXPECT_EQ (testgui::pixel (userImage, 0, 0).getAlpha(), 0);
}

TEST_F (PresetSelectorTest, HoveredArrowTurnsToTheSecondAccent)
{
    const auto& theme = findTheme ("Dubstep");
    selector->theme = &theme;
    // A 16 x 14 box around the next arrow, inside zone 3, which starts after x 192.
    const juce::Rectangle<int> nextArrow { 200, 12, 16, 14 };

    EXPECT_EQ (testgui::countPixelsNear (testgui::render (*selector), nextArrow, theme.c8, 30), 0);

    selector->mouseMove (testgui::mouseEventAt (*selector, { 210.0f, 19.0f }));
    const auto hovered = testgui::render (*selector);
    // Hovering at x 210 must bring c8 into the arrow and draw a c3 disc of over a hundred pixels
    // in the square around it.
    EXPECT_GT (testgui::countPixelsNear (hovered, nextArrow, theme.c8, 30), 10);
    EXPECT_GT (testgui::countPixelsNear (hovered, { 197, 5, 28, 28 }, theme.c3, 10), 100) << "hover disc";
}
} // namespace
