#pragma once

#include <array>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/GenreTheme.h"

namespace morv
{

/** The ADVANCED panel: one slider per effect for the nine amount parameters ("amt_" + effect
    id, 0..150 %, 100 % = the preset as written), "Reset all to 100%", and the ramp-curve box.

    The panel paints its own background, title, row labels and value texts; the sliders, the
    button and the box are drawn by the look-and-feel. A parameter missing from the tree
    leaves its control unbound. The tree must outlive the panel. Message thread only.
*/
class AdvancedPanel : public juce::Component
{
public:
    explicit AdvancedPanel (juce::AudioProcessorValueTreeState& parameters);
    ~AdvancedPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** How the value column shows an amount (1.0 = 100 %): its text and its colour. */
    struct AmountText
    {
        juce::String text;
        juce::Colour colour;
    };

    static AmountText describeAmount (float amount, const GenreTheme&);

    /** Colours; the editor replaces it on a theme change and repaints. Never null. */
    const GenreTheme* theme;

private:
    struct AmountRow
    {
        int effect = 0;
        juce::Slider slider;
        std::unique_ptr<juce::SliderParameterAttachment> attachment;
    };

    void resetAllAmounts();

    juce::AudioProcessorValueTreeState& parameters;
    std::array<AmountRow, 9> rows;
    juce::ComboBox rampCurveBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> rampCurveAttachment;
    juce::TextButton resetButton { "Reset all to 100%" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPanel)
};

} // namespace morv
