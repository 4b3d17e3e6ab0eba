/*
 * Builds the ADVANCED panel: nine effect-amount sliders, a ramp-curve box and a reset button, each
 * bound to its parameter through a JUCE attachment. Each slider repaints the panel when it moves,
 * because the panel itself paints the value text, which describeAmount produces as text and
 * colour. resized lays the rows out below a 28-pixel title band and puts the box and button in a
 * bottom strip. paint places its labels relative to those control bounds, so it relies on resized
 * having run first.
 */
#include "editor/AdvancedPanel.h"

#include "editor/JuceCompat.h"
#include "processor/HalvexAudioProcessor.h"

namespace morv
{
namespace
{
    // The constructor and resetAllAmounts both build the id here, so they find the same parameter.
    juce::String amountParameterId (int effect)
    {
        return juce::String ("amt_") + HalvexAudioProcessor::getEffectId (effect);
    }
}

AdvancedPanel::AdvancedPanel (juce::AudioProcessorValueTreeState& tree)
    : theme (&findTheme ("Classic")),
      parameters (tree)
{
    // A row's index is also its effect index, which is used for the parameter id, the slider title
    // and the painted label.
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        auto& row = rows[(size_t) i];
        row.effect = i;

        auto& slider = row.slider;
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // 1.0 is an amount of 100 %, so a double-click puts the effect back to the preset as
        // written.
        slider.setDoubleClickReturnValue (true, 1.0);
        slider.setTitle (juce::String (HalvexAudioProcessor::getEffectDisplayName (i)) + " amount");
        // The value column is painted by the panel, not by the slider, so each change needs a
        // repaint.
        slider.onValueChange = [this] { repaint(); };
        addAndMakeVisible (slider);

        if (auto* parameter = parameters.getParameter (amountParameterId (i)))
            row.attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, nullptr);
    }

    // Only a choice parameter fills the box. Item ids start at 1 because a ComboBox uses 0 to mean
    // nothing is selected.
    if (auto* rampCurve = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("rampCurve")))
    {
        rampCurveBox.addItemList (rampCurve->choices, 1);
        rampCurveAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*rampCurve, rampCurveBox, nullptr);
    }

    rampCurveBox.setTooltip ("Shape of the auto-ramp: steady, or slow then surging at the end.");
    addAndMakeVisible (rampCurveBox);

    resetButton.onClick = [this] { resetAllAmounts(); };
    addAndMakeVisible (resetButton);
}

AdvancedPanel::~AdvancedPanel() = default;

AdvancedPanel::AmountText AdvancedPanel::describeAmount (float amount, const GenreTheme& colours)
{
    // The amounts move in steps of 0.01, so both thresholds fall between two steps.
    if (amount < 0.005f)
        return { "off", colours.c6 };

    return { juce::String (juce::roundToInt (amount * 100.0f)) + "%",
             amount > 1.005f ? colours.c8 : colours.c5 };
}

void AdvancedPanel::resetAllAmounts()
{
    // One gesture per amount, also for those already at 100 %, so the host records each.
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        if (auto* parameter = parameters.getParameter (amountParameterId (i)))
        {
            parameter->beginChangeGesture();
            // 1.0 is a real value, so it is converted to the parameter's normalised 0..1 range
            // before being sent.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (1.0f));
            parameter->endChangeGesture();
        }
    }
}

void AdvancedPanel::resized()
{
    // A 14-pixel margin sits on each side, and a panel narrower than 28 pixels leaves a width of
    // zero.
    const auto innerWidth = juce::jmax (0, getWidth() - 28);
    juce::Rectangle<int> area (14, 0, innerWidth, getHeight());

    area.removeFromTop (28);

    const auto labelWidth = juce::jmin (innerWidth, 64);
    // The 44 pixels to the right of each slider match the value text paint draws: 4 pixels after
    // the slider's right edge, 40 pixels wide.
    const auto sliderWidth = juce::jmax (0, innerWidth - labelWidth - 44);

    for (auto& row : rows)
    {
        // The rows are 19 pixels high each, so the nine rows take 171 pixels below the title band.
        const auto rowArea = area.removeFromTop (19);
        row.slider.setBounds (14 + labelWidth, rowArea.getY(), sliderWidth, rowArea.getHeight());
    }

    // The bottom strip is 26 pixels high, trimmed to 24 to leave a 2-pixel gap at its foot.
    auto strip = area.removeFromBottom (26);
    strip.setHeight (juce::jmax (0, strip.getHeight() - 2));

    const auto buttonWidth = juce::jmin (innerWidth, 140);
    resetButton.setBounds (14 + innerWidth - buttonWidth, strip.getY(), buttonWidth, strip.getHeight());

    // For a width of 400: innerWidth is 372, the button is 140, rest is 232 and labelGap is 78, so
    // the box sits at x = 92 with a width of min(154, 110) = 110.
    const auto rest = innerWidth - buttonWidth;
    const auto labelGap = juce::jmin (rest, 78);
    rampCurveBox.setBounds (14 + labelGap, strip.getY(), juce::jmin (rest - labelGap, 110), strip.getHeight());
}

void AdvancedPanel::paint (juce::Graphics& g)
{
    const auto& t = *theme;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (t.c1.withAlpha ((juce::uint8) 245));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, 16.0f);

    g.setColour (t.c3);
    // The outline is inset by half its 1.5-pixel stroke, so the whole line falls inside the
    // component.
    g.drawRoundedRectangle (0.75f, 0.75f, juce::jmax (0.0f, width - 1.5f), juce::jmax (0.0f, height - 1.5f), 16.0f, 1.5f);

    g.setColour (t.c5);
    g.setFont (juce::FontOptions (15.0f, juce::Font::bold));
    g.drawText ("ADVANCED", juce::Rectangle<float> (14.0f, 6.0f, 200.0f, 20.0f), juce::Justification::centredLeft, false);

    g.setColour (t.c6);
    g.setFont (juce::FontOptions (11.0f));
    // The right edge of this text falls at width − 14, matching the left margin.
    g.drawText ("how far each effect moves  (100% = preset)",
                juce::Rectangle<float> (width - 284.0f, 6.0f, 270.0f, 20.0f),
                juce::Justification::centredRight, false);

    for (const auto& row : rows)
    {
        // Labels and values are placed from the bounds resized gave each slider, so they move with
        // the layout.
        const auto bounds = row.slider.getBounds().toFloat();

        g.setColour (t.c5);
        g.setFont (juce::FontOptions (12.0f, juce::Font::bold));
        g.drawText (HalvexAudioProcessor::getEffectDisplayName (row.effect),
                    juce::Rectangle<float> (14.0f, bounds.getY(), 60.0f, bounds.getHeight()),
                    juce::Justification::centredLeft, false);

        const auto amount = describeAmount ((float) row.slider.getValue(), t);
        g.setColour (amount.colour);
        g.setFont (juce::FontOptions (12.0f));
        g.drawText (amount.text,
                    juce::Rectangle<float> (bounds.getRight() + 4.0f, bounds.getY(), 40.0f, bounds.getHeight()),
                    juce::Justification::centredRight, false);
    }

    const auto box = rampCurveBox.getBounds().toFloat();
    g.setColour (t.c6);
    g.setFont (juce::FontOptions (11.0f, juce::Font::bold));
    // The label spans x 14 to 90, just left of the box, which starts at 92 when the strip has its
    // full width.
    g.drawText ("Ramp curve", juce::Rectangle<float> (14.0f, box.getY(), 76.0f, box.getHeight()),
                juce::Justification::centredLeft, false);
}

} // namespace morv
