/*
 * Checks in a real window that a ComboBox drawn by MorvLookAndFeel shows keyboard focus in its
 * outline. The pixel on its top edge is the theme's c3 without focus, c7 while the box holds
 * focus, and c3 again once another component takes focus.
 */
#include "editor/tests/support/DesktopWindow.h"
#include "editor/tests/support/PixelAssertions.h"
#include "editor/tests/support/ThemedCanvas.h"

#include <gtest/gtest.h>

namespace
{

TEST (MorvLookAndFeelWindow, ComboBoxOutlineShowsKeyboardFocus)
{
    QUORVEL_REQUIRE_DISPLAY();

    testgui::ThemedCanvas canvas (findTheme ("Trance"));
    juce::ComboBox box;
    juce::TextButton other ("other");
    box.setBounds (400, 124, 120, 24);
    box.addItemList ({ "8 bars" }, 1);
    other.setBounds (400, 200, 80, 24);
    canvas.addAndMakeVisible (box);
    canvas.addAndMakeVisible (other);

    testgui::ScopedDesktopWindow window (canvas);
    ASSERT_NE (window.getPeer(), nullptr);

    const auto& theme = canvas.getTheme();
    // Renders the box afresh on each call, so every check sees its current focus state, and reads
    // the pixel 60 across on its top row.
    auto outline = [&] { return testgui::pixel (testgui::render (box), 60, 0); };

    EXPECT_TRUE (testgui::coloursNear (outline(), theme.c3, 8));

    // The test's X server is its own (no other window can hold the input focus), so the grab
    // must succeed.
    box.grabKeyboardFocus();
    ASSERT_TRUE (box.hasKeyboardFocus (true)) << "the X server gave the test window no input focus";

    EXPECT_TRUE (testgui::coloursNear (outline(), theme.c7, 8));

    other.setWantsKeyboardFocus (true);
    other.grabKeyboardFocus();
    EXPECT_TRUE (testgui::coloursNear (outline(), theme.c3, 8));
}

} // namespace
