#pragma once

#include <algorithm>

#include <juce_audio_processors/juce_audio_processors.h>

namespace morv::test
{

/** A bare processor that only holds a parameter tree, so controls can be tested on real
    parameters without the plug-in's processor. */
class StandInProcessor : public juce::AudioProcessor
{
public:
    explicit StandInProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : tree (*this, nullptr, "StandIn", std::move (layout))
    {
    }

    const juce::String getName() const override { return "StandIn"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};

/** Gestures open at once over several parameters, for counters that share it. */
struct GestureOverlap
{
    int open = 0;
    int most = 0;
};

/** Counts what a host would see of one parameter: change gestures (with their nesting) and
    value changes. Balanced means every begin was matched by an end, never nested. Counters
    given one GestureOverlap also record how many gestures were open at once across them. */
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& p, GestureOverlap* sharedOverlap = nullptr)
        : parameter (p), overlap (sharedOverlap)
    {
        parameter.addListener (this);
    }

    ~GestureCounter() override { parameter.removeListener (this); }

    bool balanced() const
    {
        return begins == ends && openGestures == 0 && deepestNesting <= 1 && ! endWithoutBegin;
    }

    int begins = 0;
    int ends = 0;
    int valueChanges = 0;
    int valueChangesOutsideGesture = 0;
    int openGestures = 0;
    int deepestNesting = 0;
    bool endWithoutBegin = false;

private:
    void parameterValueChanged (int, float) override
    {
        ++valueChanges;

        if (openGestures == 0)
            ++valueChangesOutsideGesture;
    }

    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
        {
            ++begins;
            deepestNesting = std::max (deepestNesting, ++openGestures);

            if (overlap != nullptr)
                overlap->most = std::max (overlap->most, ++overlap->open);

            return;
        }

        ++ends;

        if (openGestures == 0)
            endWithoutBegin = true;
        else
            --openGestures;

        if (overlap != nullptr)
            --overlap->open;
    }

    juce::AudioProcessorParameter& parameter;
    GestureOverlap* overlap;
};

/** The ids and display names of the nine effects, in effect order, as the tests expect them. */
inline const juce::StringArray effectIds { "filter", "eq", "delay", "reverb", "width", "noise", "stutter", "drive", "pitch" };
inline const juce::StringArray effectNames { "Filter", "EQ", "Delay", "Reverb", "Width", "Noise", "Stutter", "Drive", "Pitch" };

/** "intensity" alone, as the plug-in declares it. */
inline juce::AudioProcessorValueTreeState::ParameterLayout intensityLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "intensity", 1 }, "Intensity",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f), 0.0f));
    return layout;
}

/** The nine amounts ("amt_" + id, 0..1.5 in steps of 0.01, default 1) and "rampCurve", as the
    plug-in declares them; missingEffect leaves one amount out. */
inline juce::AudioProcessorValueTreeState::ParameterLayout amountLayout (const juce::String& missingEffect = {},
                                                                         int rampCurveIndex = 0)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < effectIds.size(); ++i)
        if (effectIds[i] != missingEffect)
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "amt_" + effectIds[i], 1 },
                                                                     effectNames[i] + " Amount",
                                                                     juce::NormalisableRange<float> (0.0f, 1.5f, 0.01f), 1.0f));

    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "rampCurve", 1 }, "Ramp Curve",
                                                              juce::StringArray { "Linear", "Late surge" }, rampCurveIndex));
    return layout;
}

/** Sets a parameter of the tree to a value in its own units, notifying like the host would. */
inline void setParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

} // namespace morv::test
