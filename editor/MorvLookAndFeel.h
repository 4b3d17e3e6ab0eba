#pragma once

#include "editor/GenreTheme.h"
#include "editor/JuceCompat.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace morv
{

/** Gives JUCE's stock controls the look of the current genre theme: the theme's colours go into
    JUCE's colour ids, and buttons, toggle switches, combo boxes and linear sliders are drawn as
    flat, fully rounded shapes. Everything else is LookAndFeel_V4.

    Set it on the editor's canvas so every control inside inherits it. setTheme writes the colour
    ids but repaints nothing: afterwards the owner sends a look-and-feel change through the
    components that use it. Message thread only.
*/
class MorvLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MorvLookAndFeel();

    /** Points this look-and-feel at theme (an entry of getThemes) and writes its colour ids. */
    void setTheme (const GenreTheme& newTheme);

    const GenreTheme& getTheme() const noexcept { return *theme; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

private:
    const GenreTheme* theme = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvLookAndFeel)
};

} // namespace morv
