/*
 * Checks MorvLookAndFeel in two ways: by asking it for colour IDs and fonts, and by rendering
 * stock JUCE controls with it over an opaque black backdrop and probing pixels. The colourIds
 * table links each JUCE colour ID to the GenreTheme member it must follow. expectColourIds walks
 * that table after each setTheme, so every theme switch must replace every listed ID, while
 * unlisted IDs must keep LookAndFeel_V4's values. The rendering fixture keeps one look-and-feel
 * and re-themes it for each render. Each drawing test runs over the Classic and Trance themes, so
 * a probe that matches only one palette fails.
 */
#include "editor/MorvLookAndFeel.h"
#include "editor/tests/support/PixelAssertions.h"

#include <gtest/gtest.h>

namespace
{

using testgui::pixelNear;

// Opaque black gives empty pixels a known value and makes translucent drawing blend over it in a
// predictable way.
const juce::Colour backdrop { 0xff000000 };

// Shows where a failing probe was rendered.
juce::String themeTrace (const GenreTheme& t) { return "theme " + t.name; }

struct ColourIdCase
{
    int id;
    // A pointer to a GenreTheme data member, so one table serves any theme through theme.*slot.
    juce::Colour GenreTheme::* slot;
};

const ColourIdCase colourIds[] {
    { juce::PopupMenu::backgroundColourId, &GenreTheme::c2 },
    { juce::PopupMenu::textColourId, &GenreTheme::c5 },
    { juce::PopupMenu::headerTextColourId, &GenreTheme::c6 },
    { juce::PopupMenu::highlightedTextColourId, &GenreTheme::c9 },
    { juce::ToggleButton::textColourId, &GenreTheme::c5 },
    { juce::ToggleButton::tickColourId, &GenreTheme::c7 },
    { juce::TextButton::textColourOffId, &GenreTheme::c5 },
    { juce::TextButton::textColourOnId, &GenreTheme::c9 },
    { juce::ComboBox::textColourId, &GenreTheme::c5 },
    { juce::ComboBox::arrowColourId, &GenreTheme::c5 },
    { juce::Label::textColourId, &GenreTheme::c5 },
    { juce::AlertWindow::backgroundColourId, &GenreTheme::c2 },
    { juce::AlertWindow::textColourId, &GenreTheme::c5 },
    { juce::AlertWindow::outlineColourId, &GenreTheme::c3 },
    { juce::TextEditor::backgroundColourId, &GenreTheme::c4 },
    { juce::TextEditor::textColourId, &GenreTheme::c5 },
    { juce::TextEditor::outlineColourId, &GenreTheme::c3 },
    { juce::TextEditor::focusedOutlineColourId, &GenreTheme::c7 },
    { juce::TooltipWindow::backgroundColourId, &GenreTheme::c2 },
    { juce::TooltipWindow::textColourId, &GenreTheme::c5 },
    { juce::TooltipWindow::outlineColourId, &GenreTheme::c3 },
};

void expectColourIds (const morv::MorvLookAndFeel& lf, const GenreTheme& theme)
{
    SCOPED_TRACE (themeTrace (theme));
    // Compares addresses: the look-and-feel must hold the very theme object passed in.
    EXPECT_EQ (&lf.getTheme(), &theme);

    for (const auto& c : colourIds)
    {
        SCOPED_TRACE (juce::String::toHexString (c.id));
        EXPECT_EQ (lf.findColour (c.id), theme.*c.slot);
    }

    // Not in the table because it is c7 at alpha 0xd9 (217) rather than a plain member; its alpha
    // is checked on its own as well, so a mismatch there is reported on its own line.
    const auto highlight = lf.findColour (juce::PopupMenu::highlightedBackgroundColourId);
    EXPECT_EQ (highlight, theme.c7.withAlpha ((juce::uint8) 0xd9));
    EXPECT_EQ (highlight.getAlpha(), 0xd9);
}

TEST (MorvLookAndFeel, StartsOnClassicAndEachThemeReplacesTheColourIds)
{
    morv::MorvLookAndFeel lf;
    // The default constructor must start on Classic, before any setTheme call.
    expectColourIds (lf, findTheme ("Classic"));

    lf.setTheme (findTheme ("Techno"));
    expectColourIds (lf, findTheme ("Techno"));

    lf.setTheme (findTheme ("Future Bass"));
    expectColourIds (lf, findTheme ("Future Bass"));
}

TEST (MorvLookAndFeel, LeavesOtherColourIdsAtTheStockValues)
{
    morv::MorvLookAndFeel lf;
    lf.setTheme (findTheme ("Dubstep"));
    // A fresh LookAndFeel_V4 supplies the reference values for IDs the table does not list.
    juce::LookAndFeel_V4 stock;

    for (int id : { (int) juce::Slider::thumbColourId, (int) juce::Slider::trackColourId,
                    (int) juce::TextButton::buttonColourId, (int) juce::ComboBox::backgroundColourId,
                    (int) juce::ResizableWindow::backgroundColourId, (int) juce::ScrollBar::thumbColourId })
    {
        SCOPED_TRACE (juce::String::toHexString (id));
        EXPECT_EQ (lf.findColour (id), stock.findColour (id));
    }
}

TEST (MorvLookAndFeel, FontsHaveTheirHeightsAndStyles)
{
    morv::MorvLookAndFeel lf;
    juce::TextButton button;
    juce::ComboBox box;

    struct Case { int buttonHeight; float expected; };
    // The expected heights fit 0.55 × the button height, capped at 13: 20 → 11 and 10 → 5.5, while
    // 24 (13.2) and 26 (14.3) both give 13.
    for (auto c : { Case { 26, 13.0f }, Case { 24, 13.0f }, Case { 20, 11.0f }, Case { 10, 5.5f } })
    {
        SCOPED_TRACE (c.buttonHeight);
        const auto font = lf.getTextButtonFont (button, c.buttonHeight);
        EXPECT_FLOAT_EQ (font.getHeight(), c.expected);
        EXPECT_TRUE (font.isBold());
    }

    const auto comboFont = lf.getComboBoxFont (box);
    EXPECT_FLOAT_EQ (comboFont.getHeight(), 12.0f);
    EXPECT_TRUE (comboFont.isBold());

    const auto menuFont = lf.getPopupMenuFont();
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 15.0f);
    EXPECT_FALSE (menuFont.isBold());
    EXPECT_EQ (menuFont.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
}

//==============================================================================
/** Renders one control with the look-and-feel in a given theme. */
class MorvLookAndFeelRendering : public ::testing::Test
{
protected:
    juce::Image renderWith (juce::Component& c, const GenreTheme& theme)
    {
        // The fixture's single lf is re-themed here, so each render uses the theme passed in,
        // whatever earlier tests set.
        lf.setTheme (theme);
        testgui::ScopedLookAndFeel scoped (c, lf);
        return testgui::render (c, backdrop);
    }

    morv::MorvLookAndFeel lf;
    // Two themes, so every drawing check must hold for more than one palette.
    const GenreTheme* themes[2] { &findTheme ("Classic"), &findTheme ("Trance") };
};

TEST_F (MorvLookAndFeelRendering, TextButtonFillFollowsToggleAndMouseState)
{
    // Pressed darkens as Colour::darker (0.2) does and hovering brightens as brighter (0.15)
    // does, each channel truncated; pressed wins.
    auto darker = [] (juce::Colour c)
    {
        // Example: a channel of 100 becomes 100 / 1.2 = 83.3, truncated to 83.
        auto f = [] (juce::uint8 v) { return (juce::uint8) (v * (1.0f / 1.2f)); };
        return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
    };
    auto brighter = [] (juce::Colour c)
    {
        // Example: a channel of 100 becomes 255 − 155 / 1.15 = 120.2, truncated to 120.
        auto f = [] (juce::uint8 v) { return (juce::uint8) (255 - (255 - v) * (1.0f / 1.15f)); };
        return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
    };

    struct Case { const char* what; bool on; juce::Button::ButtonState state; };

    const Case cases[] {
        { "off", false, juce::Button::buttonNormal },
        { "on", true, juce::Button::buttonNormal },
        { "off, hovered", false, juce::Button::buttonOver },
        { "on, hovered", true, juce::Button::buttonOver },
        { "off, pressed", false, juce::Button::buttonDown },
        { "on, pressed", true, juce::Button::buttonDown },
    };

    for (auto* theme : themes)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (themeTrace (*theme) + ", " + c.what);

            juce::TextButton button;
            button.setSize (100, 26);
            button.setToggleState (c.on, juce::dontSendNotification);
            button.setState (c.state);

            const auto image = renderWith (button, *theme);
            // The base fill is c7 when toggled on and c2 when off; buttonDown is tested first, so
            // a pressed button takes the darker shade.
            auto fill = c.on ? theme->c7 : theme->c2;
            if (c.state == juce::Button::buttonDown)
                fill = darker (fill);
            else if (c.state == juce::Button::buttonOver)
                fill = brighter (fill);

            // (50, 13) is the centre of the 100 × 26 button and (14, 8) lies inside its left round
            // end, so the fill must reach into the curve.
            EXPECT_TRUE (pixelNear (image, 50, 13, fill));
            EXPECT_TRUE (pixelNear (image, 14, 8, fill));
            // Outline on the top edge, and fully round ends: the corners stay empty.
            EXPECT_TRUE (pixelNear (image, 50, 0, c.on ? theme->c8 : theme->c3, 8));
            // (1, 1) and (98, 24) sit outside the round ends, so they must stay backdrop within a
            // tolerance of 2.
            EXPECT_TRUE (pixelNear (image, 1, 1, backdrop, 2));
            EXPECT_TRUE (pixelNear (image, 98, 24, backdrop, 2));
        }
    }
}

TEST_F (MorvLookAndFeelRendering, TextButtonTextUsesTheTextColourIds)
{
    for (auto* theme : themes)
    {
        for (bool on : { false, true })
        {
            SCOPED_TRACE (themeTrace (*theme) + (on ? ", on" : ", off"));

            juce::TextButton button ("ADVANCED");
            button.setSize (120, 26);
            button.setToggleState (on, juce::dontSendNotification);

            const auto image = renderWith (button, *theme);
            const auto text = on ? theme->c9 : theme->c5;
            // The box {20, 6, 80, 14} spans the middle of the label; more than 10 pixels near the
            // text colour show it used c9 when on and c5 when off.
            EXPECT_GT (testgui::countPixelsNear (image, { 20, 6, 80, 14 }, text, 12), 10);
        }
    }
}

TEST_F (MorvLookAndFeelRendering, ToggleDrawsASwitchBeforeItsText)
{
    // s is the switch size expected for each height: 15.4 for 22 px (0.7 × 22) and 16 for 26 px.
    struct Case { int height; float s; };

    for (auto* theme : themes)
    {
        for (auto c : { Case { 22, 15.4f }, Case { 26, 16.0f } })
        {
            for (bool on : { false, true })
            {
                SCOPED_TRACE (themeTrace (*theme) + ", height " + juce::String (c.height) + (on ? ", on" : ", off"));

                juce::ToggleButton toggle ("Tails");
                toggle.setSize (120, c.height);
                toggle.setToggleState (on, juce::dontSendNotification);

                const auto image = renderWith (toggle, *theme);
                const int midY = c.height / 2;
                // Worked for height 26 (s = 16): the track ends at 2 + 28.8 = 30.8; the knob's
                // left edge is at 4 when off or 16.8 when on, and its centre is (16 − 4) / 2 = 6
                // further, at x 10 off and 23 on.
                const auto trackRight = 2.0f + 1.8f * c.s;
                const auto knobLeft = on ? 0.8f * c.s + 4.0f : 4.0f;
                const auto knobCentre = juce::roundToInt (knobLeft + (c.s - 4.0f) * 0.5f);

                // The track shows beside the knob: near its left end when on, its right end when off.
                const int trackProbe = on ? 6 : juce::roundToInt (trackRight) - 5;
                EXPECT_TRUE (pixelNear (image, trackProbe, midY, on ? theme->c7 : theme->c4));
                // The knob itself must be c5 when on and c6 when off.
                EXPECT_TRUE (pixelNear (image, knobCentre, midY, on ? theme->c5 : theme->c6));

                // Nothing right of the track's outline until the text, which starts 8 px after
                // the track ("Tails" begins with a stem, so its first column shows ink).
                const int gapStart = (int) std::ceil (trackRight + 0.6f);
                const int textStart = (int) std::floor (trackRight + 8.0f);
                const juce::Rectangle<int> gap { gapStart, 0, textStart - gapStart, c.height };
                EXPECT_EQ (testgui::countPixelsNear (image, gap, backdrop, 0), gap.getWidth() * gap.getHeight());
                // The first two text columns must not be all backdrop, and more than 5 pixels from
                // there on must be near the text colour, c5 when on and c6 when off.
                EXPECT_LT (testgui::countPixelsNear (image, { textStart, 0, 2, c.height }, backdrop, 0), 2 * c.height);
                EXPECT_GT (testgui::countPixelsNear (image, { textStart, 0, 120 - textStart, c.height }, on ? theme->c5 : theme->c6, 12), 5);
            }
        }
    }
}

TEST_F (MorvLookAndFeelRendering, ToggleOutlineIsStrongerWhenHovered)
{
    const auto& theme = *themes[0];
    auto outlineAt = [&] (juce::Button::ButtonState state)
    {
        juce::ToggleButton toggle ("x");
        toggle.setSize (80, 26);
        toggle.setState (state);
        return testgui::pixel (renderWith (toggle, theme), 16, 5);   // top edge of the track
    };

    const auto normal = outlineAt (juce::Button::buttonNormal);
    const auto hovered = outlineAt (juce::Button::buttonOver);
    // The same pixel is compared in both renders: the hovered outline must come closer to c3 than
    // the normal one.
    EXPECT_LT (testgui::channelDistance (hovered, theme.c3), testgui::channelDistance (normal, theme.c3));
}

TEST_F (MorvLookAndFeelRendering, SliderMarksOneHundredPercentOnlyWhenItsRangeReachesPastIt)
{
    struct Case { double maximum; bool marked; };

    for (auto* theme : themes)
    {
        for (auto c : { Case { 1.5, true }, Case { 2.0, true }, Case { 1.0, false }, Case { 0.5, false } })
        {
            SCOPED_TRACE (themeTrace (*theme) + ", 0.." + juce::String (c.maximum));

            juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
            slider.setBounds (0, 0, 200, 20);
            slider.setRange (0.0, c.maximum);
            // At 10% of the range the thumb stays at the far left, away from where 1.0 falls, for
            // example two thirds along the track for a 0..1.5 range.
            slider.setValue (0.1 * c.maximum, juce::dontSendNotification);

            const auto image = renderWith (slider, *theme);
            const int markRow = 7 - 2;   // above the 6 px track at y 7, inside the 12 px mark from y 4
            const int thumbX = juce::roundToInt (slider.getPositionOfValue (slider.getValue()));

            int markPixels = 0;
            // Skips pixels within 8 px of the thumb centre, since the 12 px thumb reaches the mark
            // row too; any other pixel more than 20 from black counts.
            for (int x = 0; x < 200; ++x)
                if (std::abs (x - thumbX) > 8 && testgui::channelDistance (testgui::pixel (image, x, markRow), backdrop) > 20)
                    ++markPixels;

            if (c.marked)
            {
                // The mark may straddle two columns, so one or two lit pixels are accepted, and
                // the colour is checked at markX or markX + 1, whichever is closer to c6 at alpha
                // 0x99 blended over black.
                const int markX = (int) slider.getPositionOfValue (1.0);
                EXPECT_GE (markPixels, 1);
                EXPECT_LE (markPixels, 2);
                const auto markColour = testgui::composite (backdrop, theme->c6.withAlpha ((juce::uint8) 0x99));
                EXPECT_LT (juce::jmin (testgui::channelDistance (testgui::pixel (image, markX, markRow), markColour),
                                       testgui::channelDistance (testgui::pixel (image, markX + 1, markRow), markColour)), 40);
            }
            else
            {
                EXPECT_EQ (markPixels, 0);
            }
        }
    }
}

TEST_F (MorvLookAndFeelRendering, SliderValueBarBlendsTheAccentsAndTheThumbSitsOnTheValue)
{
    for (auto* theme : themes)
    {
        SCOPED_TRACE (themeTrace (*theme));

        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setBounds (0, 0, 200, 20);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.75, juce::dontSendNotification);

        const auto image = renderWith (slider, *theme);
        const auto left = slider.getPositionOfValue (0.0);
        const auto right = slider.getPositionOfValue (1.0);
        const auto thumb = slider.getPositionOfValue (0.75);
        const int row = 10;   // the track's middle row

        // All three fractions lie below the 0.75 value, so inside the filled part; the expected
        // shade blends by q over the whole 0..1 range, not over the filled length.
        for (float q : { 0.05f, 0.3f, 0.6f })
        {
            SCOPED_TRACE (q);
            const auto x = left + q * (right - left);
            EXPECT_TRUE (pixelNear (image, (int) x, row, theme->c7.interpolatedWith (theme->c8, q), 6));
        }

        EXPECT_TRUE (pixelNear (image, juce::roundToInt (thumb), row, theme->c5, 2));
        // 15 px past the thumb the track is unfilled and must show c4.
        EXPECT_TRUE (pixelNear (image, juce::roundToInt (thumb) + 15, row, theme->c4));
        EXPECT_TRUE (pixelNear (image, juce::roundToInt (thumb), 0, backdrop));   // the bar is 6 px, the thumb 12 px
    }
}

TEST_F (MorvLookAndFeelRendering, ComboBoxIsAPillWithAnArrowInItsRightEnd)
{
    for (auto* theme : themes)
    {
        SCOPED_TRACE (themeTrace (*theme));

        juce::ComboBox box;
        box.setSize (120, 24);
        box.addItemList ({ "8 bars" }, 1);
        box.setSelectedId (1, juce::dontSendNotification);

        const auto image = renderWith (box, *theme);
        // 119 + 0.5 − 11.5 = 108 is the x the probes below use.
        const auto cx = juce::roundToInt (119.0f + 0.5f - 11.5f);   // centre of the right round end

        EXPECT_TRUE (pixelNear (image, cx, 12, theme->c5, 2));      // inside the arrow
        EXPECT_TRUE (pixelNear (image, cx, 17, theme->c2));         // below its tip
        EXPECT_TRUE (pixelNear (image, 70, 12, theme->c2));         // empty part of the box
        EXPECT_TRUE (pixelNear (image, 1, 1, backdrop, 2));         // round ends
        EXPECT_TRUE (pixelNear (image, 60, 0, theme->c3, 8));
        // The text must draw somewhere in the 60 px left of the arrow.
        EXPECT_GT (testgui::countPixelsNear (image, { 8, 0, 60, 24 }, theme->c5, 12), 5);   // the text
    }
}

TEST (MorvLookAndFeel, ComboBoxTextSitsLeftOfTheArrow)
{
    morv::MorvLookAndFeel lf;
    juce::ComboBox box;
    testgui::ScopedLookAndFeel scoped (box, lf);
    // Resizing makes the box lay out its child label with this look-and-feel.
    box.setSize (96, 24);

    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    // ASSERT ends the test here, so the checks below never use a null label.
    ASSERT_NE (label, nullptr);

    // For width 96 the label starts at 8 and is 96 − 24 − 4 = 68 wide: the box width less its
    // height and 4 more.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (8, 0, 96 - 24 - 4, 24));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 12.0f);
    EXPECT_TRUE (label->getFont().isBold());
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);

    box.setSize (20, 24);   // narrower than its height: the label shrinks to nothing
    // 20 − 24 − 4 is negative, yet the width must come out as 0.
    EXPECT_EQ (label->getWidth(), 0);
}

} // namespace
