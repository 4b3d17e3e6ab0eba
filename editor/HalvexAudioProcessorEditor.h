#pragma once

#include "editor/AdvancedPanel.h"
#include "editor/EnergyVisual.h"
#include "editor/GenrePill.h"
#include "editor/GenreTheme.h"
#include "editor/IntensityKnob.h"
#include "editor/MorvLookAndFeel.h"
#include "editor/OutputMeter.h"
#include "editor/PresetSelector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class HalvexAudioProcessor;

/** The plug-in's own editor.

    Every control lies on one Canvas laid out once in a 600 x 360 design space; the Canvas is
    scaled as a whole by the editor's width / 600, and the window keeps 5:3 between 450 x 270 and
    1200 x 720. The editor reads the processor and changes it only through parameters and the
    preset operations. A 33 ms timer pulls the live values from the processor: the current
    preset's genre (which picks the colour theme), the selector's text, the live intensity and
    the output peaks. Message thread only; JUCE's wrapper deletes the editor before the processor.
*/
class HalvexAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                         private juce::Timer
{
public:
    /** The drawing surface under every control: background, glow behind the knob, title and
        hint texts. Always (0, 0, 600, 360); the editor scales it. */
    class Canvas final : public juce::Component
    {
    public:
        Canvas();
        ~Canvas() override;

        void paint (juce::Graphics& g) override;

        const GenreTheme* theme;
        float glowLevel = 0.0f;
        juce::Rectangle<float> glowArea;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Canvas)
    };

    explicit HalvexAudioProcessorEditor (HalvexAudioProcessor& p);
    ~HalvexAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Puts a theme on the look-and-feel, the Canvas and every control, and repaints them. */
    void applyTheme (const GenreTheme& theme);

    /** One tick of the display timer; the timer calls it every 33 ms. */
    void timerCallback() override;

private:
    HalvexAudioProcessor& processorRef;
    morv::MorvLookAndFeel lookAndFeel;
    Canvas canvas;
    morv::EnergyVisual energyVisual;
    morv::IntensityKnob intensityKnob;
    morv::PresetSelector presetSelector;
    morv::GenrePill genrePill;
    morv::OutputMeter outputMeter;
    morv::AdvancedPanel advancedPanel;
    juce::TextButton advButton { "ADV" };
    juce::ToggleButton tailsRingButton { "Let tails ring" };
    juce::ToggleButton volumeRideButton { "Volume ride" };
    juce::ToggleButton autoRampButton { "Auto ramp" };
    juce::ComboBox rampBarsBox;
    juce::ButtonParameterAttachment tailsRingAttachment;
    juce::ButtonParameterAttachment volumeRideAttachment;
    juce::ButtonParameterAttachment autoRampAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> rampBarsAttachment;
    juce::TooltipWindow tooltipWindow { this };
    juce::String themeGenre;
    double lastTickSeconds = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvexAudioProcessorEditor)
};
