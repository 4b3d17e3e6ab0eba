/*
 * Puts the current theme's colours into JUCE's colour ids and draws text buttons, toggle switches,
 * combo boxes and linear sliders as flat pill shapes from the stored theme pointer. The
 * constructor sets a theme at once, so every draw call can dereference that pointer. setTheme only
 * writes colour ids; each draw method reads the theme's colours afresh, so a theme change shows on
 * the next repaint.
 */
#include "editor/MorvLookAndFeel.h"

namespace morv
{

namespace
{
    // An empty typeface name selects the default sans-serif face, under JUCE 7 through the
    // FontOptions conversion and under JUCE 8 natively.
    juce::Font makeFont (float height, bool bold)
    {
        return juce::Font (juce::FontOptions (juce::String(), height, bold ? juce::Font::bold : juce::Font::plain));
    }

    // The outline of a pill-shaped control: inset half a pixel so a thin stroke stays crisp.
    juce::Rectangle<float> pillBounds (int width, int height)
    {
        // For a 100 x 24 control this gives the rectangle (0.5, 0.5, 99, 23); jmax keeps a
        // zero-sized control from producing negative sizes.
        return { 0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0) };
    }
}

MorvLookAndFeel::MorvLookAndFeel()
{
    // Gives theme a value before any drawing can happen.
    setTheme (findTheme ("Classic"));
}

void MorvLookAndFeel::setTheme (const GenreTheme& newTheme)
{
    // Only the pointer is kept, so the theme passed in must outlive this object or be replaced
    // first.
    theme = &newTheme;
    const auto& t = newTheme;

    setColour (juce::PopupMenu::backgroundColourId, t.c2);
    setColour (juce::PopupMenu::textColourId, t.c5);
    setColour (juce::PopupMenu::headerTextColourId, t.c6);
    // Alpha 0xd9 keeps the highlight slightly translucent over the menu background.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, t.c7.withAlpha ((juce::uint8) 0xd9));
    setColour (juce::PopupMenu::highlightedTextColourId, t.c9);
    setColour (juce::ToggleButton::textColourId, t.c5);
    setColour (juce::ToggleButton::tickColourId, t.c7);
    setColour (juce::TextButton::textColourOffId, t.c5);
    setColour (juce::TextButton::textColourOnId, t.c9);
    setColour (juce::ComboBox::textColourId, t.c5);
    setColour (juce::ComboBox::arrowColourId, t.c5);
    setColour (juce::Label::textColourId, t.c5);
    setColour (juce::AlertWindow::backgroundColourId, t.c2);
    setColour (juce::AlertWindow::textColourId, t.c5);
    setColour (juce::AlertWindow::outlineColourId, t.c3);
    setColour (juce::TextEditor::backgroundColourId, t.c4);
    setColour (juce::TextEditor::textColourId, t.c5);
    setColour (juce::TextEditor::outlineColourId, t.c3);
    setColour (juce::TextEditor::focusedOutlineColourId, t.c7);
    setColour (juce::TooltipWindow::backgroundColourId, t.c2);
    setColour (juce::TooltipWindow::textColourId, t.c5);
    setColour (juce::TooltipWindow::outlineColourId, t.c3);
}

// The backgroundColour argument is ignored: the fill comes from the theme, c7 when toggled on and
// c2 otherwise, and a corner radius of half the height makes the shape fully rounded.
void MorvLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto area = pillBounds (button.getWidth(), button.getHeight());
    const auto corner = area.getHeight() * 0.5f;
    const bool on = button.getToggleState();

    auto fill = on ? theme->c7 : theme->c2;

    // Pressed takes precedence over hover, so a pressed button never also gets the brighter hover
    // tint.
    if (shouldDrawButtonAsDown)
        fill = fill.darker (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.15f);

    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);

    g.setColour (on ? theme->c8 : theme->c3);
    g.drawRoundedRectangle (area, corner, 1.3f);
}

juce::Font MorvLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font scales with the button but is capped: a 20-pixel button gets 11, and anything from
    // about 24 pixels up gets 13.
    return makeFont (juce::jmin (0.55f * (float) buttonHeight, 13.0f), true);
}

// Draws a sliding switch followed by the label; the pressed state is not shown.
void MorvLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const bool on = button.getToggleState();

    // The switch height is 70 % of the row, at most 16: a 24-pixel row gives 16.8, capped to 16,
    // and a track 28.8 wide starting at x = 2.
    const auto s = juce::jmin (0.7f * h, 16.0f);
    const auto y = h * 0.5f - s * 0.5f;
    const juce::Rectangle<float> track (2.0f, y, 1.8f * s, s);

    g.setColour (on ? theme->c7 : theme->c4);
    g.fillRoundedRectangle (track, s * 0.5f);

    g.setColour (shouldDrawButtonAsHighlighted ? theme->c3.withAlpha ((juce::uint8) 0xff)
                                               : theme->c3.withAlpha ((juce::uint8) 0xb2));
    g.drawRoundedRectangle (track, s * 0.5f, 1.2f);

    // With s = 16 the on knob starts at 16.8 and, 12 wide, ends at 28.8, two pixels short of the
    // track's right end, the same margin as the off knob's two pixels from the left end.
    const auto knobX = on ? 0.8f * s + 4.0f : 4.0f;
    g.setColour (on ? theme->c5 : theme->c6);
    g.fillEllipse (knobX, y + 2.0f, s - 4.0f, s - 4.0f);

    const auto textX = 1.8f * s + 10.0f;
    // The label turns bold while the switch is on.
    g.setFont (makeFont (13.0f, on));
    g.setColour (on ? theme->c5 : theme->c6);
    g.drawText (button.getButtonText(), juce::Rectangle<float> (textX, 0.0f, juce::jmax (w - textX, 0.0f), h),
                juce::Justification::centredLeft, true);
}

juce::Font MorvLookAndFeel::getPopupMenuFont()
{
    return makeFont (15.0f, false);
}

// The button-area arguments are ignored; the arrow is placed by the control's own size.
void MorvLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                    int, int, int, int, juce::ComboBox& box)
{
    const auto area = pillBounds (width, height);
    const auto r = area.getHeight() * 0.5f;

    g.setColour (theme->c2);
    g.fillRoundedRectangle (area, r);

    g.setColour (box.hasKeyboardFocus (true) ? theme->c7 : theme->c3);
    g.drawRoundedRectangle (area, r, 1.2f);

    // A small down-pointing arrow centred in the right-hand round end.
    const auto cx = area.getWidth() + 0.5f - r;
    const auto cy = r + 0.5f;
    const auto h = (float) height;

    juce::Path arrow;
    // The triangle is 0.32 of the height wide and 0.192 of it tall, so it scales with the box.
    arrow.addTriangle (cx - 0.16f * h, cy - 0.08f * h,
                       cx + 0.16f * h, cy - 0.08f * h,
                       cx, cy + 0.112f * h);
    g.setColour (theme->c5);
    g.fillPath (arrow);
}

juce::Font MorvLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeFont (12.0f, true);
}

void MorvLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 8 pixels in and stops a box height plus 4 pixels short of the right edge,
    // which leaves the arrow's round end clear.
    label.setBounds (8, 0, box.getWidth() - box.getHeight() - 4, box.getHeight());
    label.setFont (makeFont (12.0f, true));

    // The justification is only set when it differs.
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);
}

void MorvLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float, float,
                                        juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto left = (float) x;
    const auto length = (float) width;
    // The track is 6 pixels high, centred vertically in the slider's area.
    const auto ty = (float) y + (float) (height - 6) * 0.5f;

    g.setColour (theme->c4);
    g.fillRoundedRectangle (left, ty, length, 6.0f, 3.0f);

    // Amount sliders run past 100 %; a tick shows where the preset's own value sits.
    const auto minimum = slider.getMinimum();
    // The tick is drawn only when the range straddles 1.0 (minimum at most 1 and maximum above 1);
    // for a linear range of 0 to 2, p is 0.5 and the tick sits mid-track.
    if (minimum <= 1.0 && juce::jmax (slider.getMaximum(), minimum) > 1.0)
    {
        const auto p = (float) slider.valueToProportionOfLength (1.0);
        g.setColour (theme->c6.withAlpha ((juce::uint8) 0x99));
        g.fillRect (left + length * p - 0.75f, ty - 3.0f, 1.5f, 12.0f);
    }

    g.setGradientFill (juce::ColourGradient (theme->c7, left, 0.0f, theme->c8, left + length, 0.0f, false));
    // The filled part is at least 6 pixels wide, so a full rounded end still shows at the minimum.
    g.fillRoundedRectangle (left, ty, juce::jmax (sliderPos - left, 6.0f), 6.0f, 3.0f);

    // q is the thumb's fraction along the track, used to pick the outline colour matching the
    // gradient beneath it.
    const auto q = juce::jlimit (0.0f, 1.0f, (sliderPos - left) / (float) juce::jmax (width, 1));
    // The 12-pixel thumb is centred on sliderPos horizontally and on the track's centre line (ty +
    // 3) vertically.
    const juce::Rectangle<float> thumb (sliderPos - 6.0f, ty + 3.0f - 6.0f, 12.0f, 12.0f);

    g.setColour (theme->c5);
    g.fillEllipse (thumb);
    g.setColour (theme->c7.interpolatedWith (theme->c8, q));
    g.drawEllipse (thumb, 2.0f);
}

} // namespace morv
