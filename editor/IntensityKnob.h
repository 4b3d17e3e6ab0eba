#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/GenreTheme.h"

namespace morv
{

/** The large INTENSITY knob: a 270-degree arc with 25 ticks, a value arc, a face with a
    pointer dot, the value in percent and a caption.

    It is bound to the "intensity" parameter (0..1) and changes it by dragging (right or up
    raises it, 220 pixels per full sweep, ten times finer with the command/ctrl key), by the
    mouse wheel and by a double-click that returns it to 0. Every change reaches the host
    inside a balanced begin/end change gesture: a wheel step during a drag joins the drag's
    gesture, and a knob destroyed in the middle of a drag ends the gesture it opened.

    While `rampMode` is set the knob shows `rampValue` and "AUTO RAMP" instead of its own
    value; the editor's timer writes both fields and repaints. The parameter must outlive
    the knob. Message thread only.
*/
class IntensityKnob : public juce::Component
{
public:
    explicit IntensityKnob (juce::RangedAudioParameter& intensityParameter);
    ~IntensityKnob() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** Colours; the editor replaces it on a theme change and repaints. Never null. */
    const GenreTheme* theme;

    /** Written by the editor's timer: show `rampValue` and "AUTO RAMP". */
    bool rampMode = false;
    float rampValue = 0.0f;

private:
    void parameterChanged (float newValue);

    juce::ParameterAttachment attachment;
    float value = 0.0f;
    juce::Point<float> lastMousePosition;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntensityKnob)
};

} // namespace morv
